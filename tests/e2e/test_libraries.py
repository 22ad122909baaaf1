"""Libraries come from the system's folders only: the program carries no run
path, and a library planted in its working folder is never loaded."""

import os
import subprocess
import unittest

from pikarin_case import PikarinCase
from x11session import program_path, wait_until

LIST = "令和8年 当選番号\r\n一等 455756\r\n".encode("cp932")
QT_CORE = "libQt6Core.so.6"


def run_paths(elf):
    """The RPATH and RUNPATH lines of an ELF file's dynamic section."""
    result = subprocess.run(["readelf", "--dynamic", "--wide", elf], capture_output=True,
                            text=True, timeout=30, check=True)
    if "NEEDED" not in result.stdout:
        raise AssertionError(f"readelf shows no dynamic section for {elf}")
    return [line.strip() for line in result.stdout.splitlines()
            if "(RPATH)" in line or "(RUNPATH)" in line]


class RunPathTest(unittest.TestCase):
    ctest_labels = ("packaging",)

    # The installed and the packaged program are checked where test_package installs them.
    def test_built_program_has_no_run_path(self):
        self.assertEqual(run_paths(program_path()), [])


class PlantedLibraryTest(PikarinCase):
    def test_library_in_the_working_folder_is_not_loaded(self):
        with open(os.environ["PIKARIN_PLANTED_LIBRARY"], "rb") as f:
            planted = f.read()
        x, app = self.start_program({"pikarin.dat": LIST, QT_CORE: planted})
        # The window shows only once every library is loaded.
        wait_until(lambda: not app.running() or x.find_windows("ピカリン", pid=app.pid),
                   "the main window")
        self.assertTrue(app.running(), f"the program ended: {app.stderr_text()}")

        with open(f"/proc/{app.pid}/maps", encoding="utf-8", errors="replace") as f:
            mapped = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
        folder = os.path.realpath(app.folder) + os.sep
        self.assertEqual([path for path in mapped if path.startswith(folder)], [])
        self.assertTrue(any(os.path.basename(path).startswith("libQt6Core.so") for path in mapped),
                        "no Qt Core library mapped at all")


if __name__ == "__main__":
    unittest.main()
