# The two commands of the README: `make run` and `make test`; `make package`
# builds the .deb.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-run build run test package bench clean

all: build

# What building and running need; the test tools come with `make test`.
deps-run:
	@tools/install-deps build run

deps:
	@tools/install-deps build run test

build: deps-run
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pikarin

run: build
	cd examples && ../$(BUILD_DIR)/pikarin

test: deps
	$(CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

package: deps-run
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target package

bench: deps
	$(CONFIGURE) -DPIKARIN_BUILD_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
