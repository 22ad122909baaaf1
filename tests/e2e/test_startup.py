"""How the program starts as a Linux user meets it: the command line, and the
list found in the working folder, the user's data folder or the installed
data folders, with the sounds beside it."""

import os
import subprocess
import tempfile
import unittest

from diskaudio import DiskAudio, sawtooth, wav_bytes
from pikarin_case import PikarinCase, program
from x11session import STEP_TIMEOUT, XServer, program_path, wait_until


def prize_list(prize):
    """A list where 7 wins at once: the prize on the clipboard tells which list was read."""
    return f"当選番号\r\n{prize} 7\r\n".encode("cp932")


BLIP = sawtooth(11025, 1500, 13, 97)


def without_display():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    return env


class CommandLineTest(unittest.TestCase):
    def run_program(self, *args):
        return subprocess.run([program_path(), *args], env=without_display(),
                              capture_output=True, timeout=STEP_TIMEOUT)

    def test_help_and_version_print_in_japanese_without_a_display(self):
        for args, printed in [(["--help"], "使い方: pikarin [フォルダー]"),
                              (["-h"], "~/.local/share/pikarin/"),
                              (["--version"], "バージョン " + os.environ["PIKARIN_VERSION"]),
                              (["-v"], os.environ["PIKARIN_VERSION"])]:
            with self.subTest(args=args):
                result = self.run_program(*args)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertIn(printed, result.stdout.decode())
                self.assertEqual(result.stderr, b"")

    def test_a_wrong_command_line_says_why_and_opens_no_window(self):
        # Without a display, a program that went on to open a window would fail otherwise.
        with tempfile.TemporaryDirectory() as folder:
            for args, why in [(["--frobnicate"], "「--frobnicate」というオプションはありません"),
                              (["-x"], "「-x」というオプションはありません"),
                              ([folder, folder], "フォルダーは 1 つだけ"),
                              ([os.path.join(folder, "nowhere")], "がありません")]:
                with self.subTest(args=args):
                    result = self.run_program(*args)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(why, result.stderr.decode())
                    self.assertIn("pikarin --help", result.stderr.decode())
                    self.assertEqual(result.stdout, b"")


class ListSearchTest(PikarinCase):
    def data_folders(self):
        """XDG_DATA_HOME and two XDG_DATA_DIRS folders, and their environment."""
        root = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-xdg-"))
        home, first, second = (os.path.join(root, name) for name in ("home", "dirs1", "dirs2"))
        env = {"XDG_DATA_HOME": home, "XDG_DATA_DIRS": f"{first}:{second}"}
        return home, first, second, env

    def put(self, data_folder, files):
        folder = os.path.join(data_folder, "pikarin")
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        return folder

    def win_prize(self, x, files, env, args=()):
        """Starts the program on x, types 7 and gives the prize put on the
        clipboard; the program has ended when this returns."""
        with program(x, files, env, args) as app:
            self.main_window(x, app)
            self.win(x, app, "7")
            return x.clipboard()

    def test_the_first_place_holding_a_list_is_used(self):
        cases = [
            ("working folder before the user's", True, ["home", "dirs1", "dirs2"], "三等"),
            ("user's before the installed", False, ["home", "dirs1", "dirs2"], "四等"),
            ("installed folders in XDG order", False, ["dirs1", "dirs2"], "一等"),
            ("a later installed folder", False, ["dirs2"], "二等"),
        ]
        prizes = {"home": "四等", "dirs1": "一等", "dirs2": "二等"}
        x = self.enterContext(XServer())
        for name, in_working, where, prize in cases:
            with self.subTest(name):
                home, first, second, env = self.data_folders()
                folders = {"home": home, "dirs1": first, "dirs2": second}
                for key in where:
                    self.put(folders[key], {"pikarin.dat": prize_list(prizes[key])})
                files = {"pikarin.dat": prize_list("三等")} if in_working else {}
                self.assertEqual(self.win_prize(x, files, env), prize)

    def test_sounds_come_from_the_folder_of_the_list(self):
        home, _, _, env = self.data_folders()
        self.put(home, {"pikarin.dat": "当選番号\r\n一等 17\r\n".encode("cp932"),
                        "chi.wav": wav_bytes(BLIP)})
        audio = DiskAudio(self.enterContext(tempfile.TemporaryDirectory()))
        # A chi.wav in the working folder would be the wrong one.
        x, app, window = self.start({"chi.wav": wav_bytes(sawtooth(11025, 900, 7, 89))},
                                    {**env, **audio.env()})
        at_start = self.counter(x, window)
        x.type_text("9")
        self.wait_counter(x, window, at_start, "the miss")
        wait_until(lambda: audio.find(BLIP) is not None, "the list folder's chi.wav")

    def test_a_folder_argument_is_the_only_place_looked_in(self):
        home, _, _, env = self.data_folders()
        self.put(home, {"pikarin.dat": prize_list("四等")})
        # A Japanese name, as in ~/年賀状: the argument is read as UTF-8, not Latin-1.
        chosen = self.put(self.enterContext(tempfile.TemporaryDirectory(prefix="年賀状-")),
                          {"pikarin.dat": prize_list("二等")})
        x = self.enterContext(XServer())
        self.assertEqual(self.win_prize(x, {"pikarin.dat": prize_list("三等")}, env, [chosen]),
                         "二等")

    def test_no_list_anywhere_names_every_place_and_how_to_make_one(self):
        home, first, second, env = self.data_folders()
        x, app = self.start_program({}, env)
        text = self.refused_at_start(x, app)
        self.assertIn("ファイルが見つかりません", text)
        for folder in (app.folder, home, first, second):
            self.assertIn(folder, text)
        self.assertIn(os.path.join(home, "pikarin") + "/ にコピー", text)


if __name__ == "__main__":
    unittest.main()
