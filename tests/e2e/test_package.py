"""The installed program: the .deb that CPack builds, checked with dpkg-deb,
lintian and the desktop validators, then unpacked into a scratch root and
started from a folder without a list; and `cmake --install` into a prefix,
once and again over a user's own files."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from diskaudio import DiskAudio, sawtooth, wav_bytes
from pikarin_case import PikarinCase
from test_libraries import run_paths
from x11session import wait_until

BUILD_TIMEOUT = 240
APP_ID = "io.github.pikarin.Pikarin"
VERSION = os.environ.get("PIKARIN_VERSION", "")
SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# What an installation holds, relative to its prefix; the .deb holds it under /usr.
INSTALLED = {"bin/pikarin", "share/man/man1/pikarin.1.gz", "share/man/ja/man1/pikarin.1.gz",
             f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
             f"share/icons/hicolor/scalable/apps/{APP_ID}.svg", "share/doc/pikarin/copyright",
             "share/doc/pikarin/changelog.gz", "share/doc/pikarin/README.md.gz"}
INSTALLED |= {f"share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (16, 32, 48, 64, 128)}
INSTALLED |= {f"share/pikarin/{name}" for name in (
    "pikarin.dat", "chi.wav", "yontou.wav", "santou.wav", "nitou.wav", "ichitou.wav", "atari.wav")}


def run(*args, timeout=BUILD_TIMEOUT, env=None):
    result = subprocess.run(list(args), capture_output=True, timeout=timeout, env=env)
    if result.returncode != 0:
        raise AssertionError(f"{args[0]} failed ({result.returncode}): "
                             f"{result.stdout.decode(errors='replace')}"
                             f"{result.stderr.decode(errors='replace')}")
    return result.stdout.decode(errors="replace")


class InstalledProgramCase(PikarinCase):
    # What the build installs, not what the program does: the sanitizer run leaves these out.
    ctest_labels = ("packaging",)

    def win_on_installed_list(self, exe, env):
        """Starts exe from an empty folder: the window opens on the example list,
        a miss is heard, and 3 then 7 wins the example's 三等 73."""
        audio = DiskAudio(self.enterContext(tempfile.TemporaryDirectory()))
        x, app, window = self.start({}, {**env, **audio.env()}, exe=exe)
        self.assertNotIn("見つかりません", app.stderr_text())
        x.type_text("1")  # no entry of the example ends in 1: a miss, chi.wav
        wait_until(lambda: audio.frames() and not audio.is_silent(), "the miss to be heard")
        self.win(x, app, "37")  # 三等 73
        self.assertEqual(x.clipboard(), "三等")


class DebianPackageTest(InstalledProgramCase):
    run_whole = True  # its tests share one package, built once

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="pikarin-deb-")
        run(os.environ["CPACK_COMMAND"], "--config", os.environ["PIKARIN_CPACK_CONFIG"], "-B", cls.folder)
        arch = run("dpkg", "--print-architecture").strip()
        cls.deb = os.path.join(cls.folder, f"pikarin_{VERSION}_{arch}.deb")
        cls.root = os.path.join(cls.folder, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_package_holds_the_program_its_data_and_desktop_files(self):
        listed = {line.split()[-1].lstrip(".") for line in run("dpkg-deb", "-c", self.deb).splitlines()}
        self.assertLessEqual({"/usr/" + path for path in INSTALLED}, listed)

        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Version").strip(), VERSION)
        depends = {re.sub(r"\s*\(.*\)", "", d).strip()
                   for d in run("dpkg-deb", "-f", self.deb, "Depends").split(",")}
        # What dpkg-shlibdeps finds, and what is loaded at run time without its knowing.
        self.assertLessEqual({"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                              "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libasound2",
                              "fonts-ipafont-mincho", "fonts-ipafont-gothic"}, depends)
        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Recommends").strip(),
                         "qt6-translations-l10n")

        program = os.path.join(self.root, "usr/bin/pikarin")
        self.assertRegex(run("file", program), r", stripped")
        self.assertEqual(run_paths(program), [])
        run("desktop-file-validate", os.path.join(self.root, f"usr/share/applications/{APP_ID}.desktop"))
        metainfo = os.path.join(self.root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
        run("appstreamcli", "validate", "--no-net", metainfo)
        with open(metainfo, encoding="utf-8") as f:
            self.assertIn(f'<release version="{VERSION}"', f.read())

    def test_licence_and_addresses_are_true_and_the_manuals_name_what_is_installed(self):
        with open(os.path.join(self.root, "usr/share/doc/pikarin/copyright"), encoding="utf-8") as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertRegex(copyright, r"\nFiles: \*\nCopyright: \d{4} ピカリン開発チーム\nLicense: MIT\n")
        self.assertEqual(run("dpkg-deb", "-f", self.deb, "Homepage").strip(), "")

        metainfo = ET.parse(os.path.join(self.root, f"usr/share/metainfo/{APP_ID}.metainfo.xml"))
        self.assertEqual(metainfo.findtext("project_license"), "MIT")
        # No address of a home the project does not have yet.
        self.assertEqual([e.tag for e in metainfo.iter() if e.tag in ("url", "screenshots")], [])
        japanese = [" ".join(p.text.split()) for p in metainfo.iter("p")
                    if p.get("{http://www.w3.org/XML/1998/namespace}lang") == "ja"]
        self.assertEqual(len(japanese), 2)
        for paragraph in japanese:
            self.assertNotRegex(paragraph, r"[^\x00-\x7f] [^\x00-\x7f]", "a blank between Japanese")

        for manual, heading in (("usr/share/man/man1/pikarin.1.gz", ".SH SEE ALSO"),
                                ("usr/share/man/ja/man1/pikarin.1.gz", ".SH 関連項目")):
            with gzip.open(os.path.join(self.root, manual), "rt", encoding="utf-8") as f:
                see_also = f.read().split(heading)[1]
            named = re.findall(r"/usr/share/\S*[^\s,）]", see_also)
            self.assertEqual(named, ["/usr/share/doc/pikarin/README.md.gz"], manual)
            self.assertTrue(os.path.exists(os.path.join(self.root, named[0].lstrip("/"))))

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--no-tag-display-limit", self.deb],
                                capture_output=True, timeout=BUILD_TIMEOUT)
        errors = [line for line in result.stdout.decode(errors="replace").splitlines()
                  if line.startswith("E:")]
        self.assertEqual(errors, [])

    def test_unpacked_program_opens_on_the_bundled_list_and_a_miss_is_heard(self):
        home = self.enterContext(tempfile.TemporaryDirectory())
        self.win_on_installed_list(os.path.join(self.root, "usr/bin/pikarin"), {
            "XDG_DATA_HOME": home, "XDG_DATA_DIRS": os.path.join(self.root, "usr/share")})


class CMakeInstallTest(InstalledProgramCase):
    def test_program_installed_into_a_prefix_has_no_run_path_and_opens_on_its_list(self):
        prefix = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-prefix-"))
        run(os.environ["CMAKE_COMMAND"], "--install", os.environ["PIKARIN_BUILD_DIR"],
            "--prefix", prefix)
        self.assertTrue(os.path.exists(os.path.join(prefix, "share/pikarin/pikarin.dat")))
        program = os.path.join(prefix, "bin/pikarin")
        self.assertEqual(run_paths(program), [])
        # Neither XDG folder names the prefix: the program finds its own data beside it.
        self.win_on_installed_list(program, {})

    def test_installing_again_keeps_the_users_own_files_and_names_them(self):
        # As with `--prefix ~/.local`, where share/pikarin/ is the user's own folder.
        prefix = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-prefix-"))
        data = os.path.join(prefix, "share", "pikarin")
        examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")

        def install():
            return run(os.environ["CMAKE_COMMAND"], "--install", os.environ["PIKARIN_BUILD_DIR"],
                       "--prefix", prefix)

        def read(folder, name):
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()

        def write(name, data_bytes):
            with open(os.path.join(data, name), "wb") as f:
                f.write(data_bytes)

        install()
        own_list = "令和9年 年賀はがき当選番号\n一等 123456\n".encode()
        own_sound = wav_bytes(sawtooth(100, 700, 3, 50))
        elsewhere = os.path.join(prefix, "my-fanfare.wav")
        with open(elsewhere, "wb") as f:
            f.write(own_sound)
        write("pikarin.dat", own_list)
        write("chi.wav", own_sound)
        os.remove(os.path.join(data, "ichitou.wav"))
        os.symlink(elsewhere, os.path.join(data, "ichitou.wav"))
        os.remove(os.path.join(data, "nitou.wav"))
        # A folder where a sound was: nothing is installed over it, and installing goes on.
        os.remove(os.path.join(data, "yontou.wav"))
        os.mkdir(os.path.join(data, "yontou.wav"))

        output = install()
        self.assertEqual(read(data, "pikarin.dat"), own_list)
        self.assertEqual(read(data, "chi.wav"), own_sound)
        self.assertEqual(os.readlink(os.path.join(data, "ichitou.wav")), elsewhere)
        self.assertEqual(read(data, "nitou.wav"), read(examples, "nitou.wav"), "a removed sound")
        self.assertTrue(os.path.isdir(os.path.join(data, "yontou.wav")))
        kept = sorted(re.findall(r"-- Keeping: (\S+)", output))
        self.assertEqual(kept, [os.path.join(data, name) for name in
                                ("chi.wav", "ichitou.wav", "pikarin.dat", "yontou.wav")], output)

        # The example of earlier releases is no one's own list: it is replaced.
        write("pikarin.dat", "令和8年 年賀はがき当選番号\r\n一等 455756\r\n二等 5037\r\n"
              "三等 73\r\n三等 44\r\n三等 84\r\n".encode("cp932"))
        output = install()
        self.assertEqual(read(data, "pikarin.dat"), read(examples, "pikarin.dat"))
        self.assertNotIn("Keeping: " + os.path.join(data, "pikarin.dat"), output)


class ProgramBuildInstallTest(unittest.TestCase):
    """`cmake --install` from the folder `make run` leaves: the program's own
    build, configured and built by `make build`, not the test build."""
    ctest_labels = ("packaging",)

    def test_make_builds_all_that_installing_copies_and_a_folder_lacking_a_file_installs_nothing(self):
        # A fixed folder, so that a compiler cache finds this build's objects again.
        build = os.path.join(os.environ["PIKARIN_BUILD_DIR"], "make-build")
        shutil.rmtree(build, ignore_errors=True)
        self.addCleanup(shutil.rmtree, build, ignore_errors=True)
        # Not the jobs of a `make check` this may run under.
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        run("make", "-C", SOURCE, "build", f"BUILD_DIR={build}", "JOBS=2", env=env, timeout=500)

        prefix = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-prefix-"))
        run(os.environ["CMAKE_COMMAND"], "--install", build, "--prefix", prefix)
        self.assertEqual({path for path in INSTALLED
                          if not os.path.isfile(os.path.join(prefix, path))}, set())

        # As a folder where only the program was built: refused before anything is copied.
        os.remove(os.path.join(build, "packaging", "pikarin.1.gz"))
        untouched = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-prefix-"))
        result = subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build, "--prefix", untouched],
                                capture_output=True, text=True, timeout=BUILD_TIMEOUT)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("pikarin.1.gz", result.stderr)
        self.assertEqual(os.listdir(untouched), [])


if __name__ == "__main__":
    unittest.main()
