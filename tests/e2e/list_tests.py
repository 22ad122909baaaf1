"""Lists the end-to-end tests for CTest, one a line: the unittest id, then its
labels. CMake runs it at configure time, so a new test_ method or test_*.py
module is found without being listed anywhere. A class whose run_whole is true
runs as one test, as its tests share what setUpClass makes; a class's
ctest_labels (default "e2e") say which runs it belongs to."""

import sys
import unittest


def tests_of(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from tests_of(item)
        else:
            yield item


def main(folder):
    suite = unittest.defaultTestLoader.discover(folder, pattern="test_*.py", top_level_dir=folder)
    listed = []
    for test in tests_of(suite):
        if isinstance(test, unittest.loader._FailedTest):
            raise SystemExit(f"cannot load {test.id()}: {test._exception}")
        cls = type(test)
        name = f"{cls.__module__}.{cls.__qualname__}" if getattr(cls, "run_whole", False) else test.id()
        line = " ".join([name, *getattr(cls, "ctest_labels", ("e2e",))])
        if line not in listed:
            listed.append(line)
    print("\n".join(listed))


if __name__ == "__main__":
    main(sys.argv[1])
