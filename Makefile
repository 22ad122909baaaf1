# The commands of the README. `make run` and `make test` install the Debian
# packages they need; the others install nothing and say what is missing.
# Each kind of build has a folder of its own, so none undoes another's setup.
BUILD_DIR ?= build
CHECK_DIR ?= build-check
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -D_GLIBCXX_ASSERTIONS
TSAN := -fsanitize=thread -fno-omit-frame-pointer
FUZZ_SANITIZE := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all

.PHONY: all deps deps-run build run check test test-sanitizers test-tsan fuzz package bench clean

all: build

# What building and running need; the test tools come with `make test`.
deps-run:
	@tools/install-deps build run

deps:
	@tools/install-deps build run test

# The program and all `cmake --install` copies, in $(BUILD_DIR).
build:
	@tools/install-deps --report build run
	$(CONFIGURE) -B $(BUILD_DIR) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps-run
	$(MAKE) build
	cd examples && $(abspath $(BUILD_DIR))/pikarin

# The fast loop: builds and runs the suite once in $(CHECK_DIR), without the
# fuzz and sanitizer runs. `ctest -L unit` in that folder runs the tests
# without a window alone.
check:
	@tools/install-deps --report build run test
	$(CONFIGURE) -B $(CHECK_DIR) -DBUILD_TESTING=ON
	cmake --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && ctest --output-on-failure -j $(JOBS)

test: deps
	$(MAKE) check
	$(MAKE) fuzz
	$(MAKE) test-sanitizers
	$(MAKE) test-tsan

# The whole suite again under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, with the standard library's bounds checks, which
# catch a read just outside a string that AddressSanitizer cannot see; any
# report fails the run. The packaging checks learn nothing from it and run in
# the plain suite only.
test-sanitizers:
	@tools/install-deps --report build run test
	$(CONFIGURE) -B $(ASAN_DIR) -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS="$(SANITIZE)"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --label-exclude packaging

# The sound library's own tests (its thread, with fakes in place of SDL, which
# is not built for it) under ThreadSanitizer: a request handed over without
# the lock is a report, and any report fails the run.
test-tsan:
	@tools/install-deps --report build run test
	$(CONFIGURE) -B $(TSAN_DIR) -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS="$(TSAN)"
	cmake --build $(TSAN_DIR) -j $(JOBS) --target sound_logic_test
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) -L unit -R '^sound\.' -E '^sound\.module1\.'

# The list loader and the matcher under libFuzzer, for FUZZ_SECONDS; new
# inputs it finds stay in $(FUZZ_DIR)/corpus, the seeds in fuzz/corpus.
fuzz:
	@tools/install-deps --report build test
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DPIKARIN_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS="$(FUZZ_SANITIZE)"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target list_fuzzer
	mkdir -p $(FUZZ_DIR)/corpus
	# Absolute paths: the target works in a temporary folder of its own.
	$(abspath $(FUZZ_DIR))/fuzz/list_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 -dict=$(CURDIR)/fuzz/list.dict \
	  -artifact_prefix=$(abspath $(FUZZ_DIR))/ $(abspath $(FUZZ_DIR))/corpus $(CURDIR)/fuzz/corpus

package:
	@tools/install-deps --report build run
	$(CONFIGURE) -B $(BUILD_DIR) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target package

# In a folder of its own, so that the other builds never carry the benchmarks.
bench:
	@tools/install-deps --report build run test
	$(CONFIGURE) -B $(BENCH_DIR) -DBUILD_TESTING=OFF -DPIKARIN_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(CHECK_DIR) $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR) $(BENCH_DIR)
