"""`pikarin --check`: the list found and read as a start would, told on the
terminal with no display at all, and the exit status a script can test; and
the desktop entry's action that shows the same report in a window, read as a
screen reader reads it (AT-SPI, as in test_accessibility)."""

import contextlib
import glob
import os
import re
import shlex
import subprocess
import tempfile
import unittest

import test_accessibility as atspi
from test_startup import without_display
from x11session import STEP_TIMEOUT, XServer, program_path, stop_process, wait_until

APP_ID = "io.github.pikarin.Pikarin"
SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Records 3 and 4 look right but never win: a full-width blank, full-width digits.
TYPED_WITH_THE_INPUT_METHOD = "令和8年 年賀はがき当選番号\r\n一等 455756\r\n三等　84\r\n三等 ８４\r\n"
CLEAN = "令和8年\n一等 455756\n三等 84\n"

# The mistakes people make in a list, each with the record named and what the
# report says of it.
MISTAKES = [
    ("title line forgotten", "一等 455756\r\n二等 5037\r\n三等 84\r\n",
     "1 番目の記録（題名）: 「一等 455756」\n  当たりになりません: 1 行目は題名として読まれる"),
    ("seven digits", "令和8年\r\n一等 3180621\r\n三等 84\r\n",
     "2 番目の記録（1 件目の当選番号）: 「一等 3180621」\n  当たりになりません: 数字が 7 桁"),
    ("closing quote missing", "令和8年\r\n\"一等 455756\r\n二等 5037\r\n三等 84\r\n",
     "2 番目の記録（1 件目の当選番号）: 「一等 455756［改行］二等 5037［改行］三等 84［改行］」\n"
     "  当たりになりません: 先頭の「\"」が同じ行で閉じられていないので"),
    ("stray quote in the title", "\"令和8年\r\n一等 455756\r\n三等 84\r\n",
     "1 番目の記録（題名）: 「令和8年［改行］一等 455756［改行］三等 84［改行］」\n"
     "  当たりになりません: 先頭の「\"」が同じ行で閉じられていないので"),
    ("hyphen among the digits", "令和8年\r\n一等 455756\r\n三等 318-062\r\n",
     "3 番目の記録（2 件目の当選番号）: 「三等 318-062」\n"
     "  当たりになりません: 数字の中に「-」があります。"),
]


def setUpModule():
    atspi.setUpModule()


def tearDownModule():
    atspi.tearDownModule()


class CheckTest(unittest.TestCase):
    def setUp(self):
        root = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-check-"))
        self.working = os.path.join(root, "working")
        self.home = os.path.join(root, "home")
        os.makedirs(self.working)
        # No list of the machine's user or of an installation may be found.
        self.env = {**without_display(), "XDG_DATA_HOME": self.home,
                    "XDG_DATA_DIRS": os.path.join(root, "dirs")}

    def put(self, folder, data):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "pikarin.dat"), "wb") as f:
            f.write(data)

    def check(self, *args):
        result = subprocess.run([program_path(), "--check", *args], cwd=self.working,
                                env=self.env, capture_output=True, timeout=STEP_TIMEOUT)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_entries_typed_with_the_input_method_are_named_and_fail(self):
        self.put(self.working, TYPED_WITH_THE_INPUT_METHOD.encode("cp932"))
        status, out, err = self.check()
        self.assertEqual((status, err), (1, ""), out)
        for part in [f"ファイル: {self.working}/pikarin.dat\n",
                     "文字コード: Shift_JIS（CP932）\n",
                     "1 番目の記録（題名）: 「令和8年 年賀はがき当選番号」\n",
                     "2 番目の記録（1 件目の当選番号）: 「一等 455756」\n"
                     "  当たり: 下 6 桁が 455756 のはがきは「一等」\n",
                     "3 番目の記録（2 件目の当選番号）: 「三等　84」\n"
                     "  当たりになりません: 数字の前の空白が全角",
                     "4 番目の記録（3 件目の当選番号）: 「三等 ８４」\n"
                     "  当たりになりません: 数字が全角です",
                     "当たりにならない当選番号があります（3 番目、4 番目の記録）"]:
            self.assertIn(part, out)

    def test_a_folder_named_in_japanese_is_read(self):
        folder = os.path.join(self.working, "年賀状")
        self.put(folder, CLEAN.encode())
        status, out, err = self.check(folder)
        self.assertEqual((status, err), (0, ""), out)
        self.assertIn(f"ファイル: {folder}/pikarin.dat\n", out)

    def test_a_clean_list_found_by_the_search_passes(self):
        # The working folder holds none, so the user's own list is the one read.
        folder = os.path.join(self.home, "pikarin")
        self.put(folder, CLEAN.encode())
        status, out, err = self.check()
        self.assertEqual((status, err), (0, ""), out)
        self.assertIn(f"ファイル: {folder}/pikarin.dat\n文字コード: UTF-8\n", out)
        self.assertIn("当選番号は 2 件で、どれも当たりになります。", out)

    def test_the_mistakes_people_make_are_named_and_fail(self):
        for name, data, said in MISTAKES + [
                ("one entry", "令和8年\r\n一等 455756\r\n", "当選番号は 1 件で、当たりになります。")]:
            with self.subTest(name):
                folder = os.path.join(self.working, name)
                self.put(folder, data.encode())
                status, out, err = self.check(folder)
                self.assertEqual((status, err), (0 if name == "one entry" else 1, ""), out)
                self.assertIn(said, out)

    def test_a_list_that_cannot_be_loaded_fails_with_the_error_on_stderr(self):
        too_many = "題名\n" + "".join(f"三等 {n}\n" for n in range(13))
        for name, data, error in [
                ("missing", None, "ファイルが見つかりません"),
                ("only line ends", b"\r\n\r\n", "「pikarin.dat」には記録がありません"),
                ("thirteen entries", too_many.encode(), "14 番目の記録（13 件目の当選番号）")]:
            with self.subTest(name):
                folder = os.path.join(self.working, name)
                os.makedirs(folder)
                if data is not None:
                    self.put(folder, data)
                status, out, err = self.check(folder)
                self.assertEqual((status, out), (1, ""), err)
                self.assertIn(error, err)
                self.assertIn(folder, err)

    def test_a_wrong_command_line_exits_2(self):
        for args, why in [(["--checks"], "「--checks」というオプションはありません"),
                          (["--check=x"], "「--check=x」というオプションはありません"),
                          ([self.working, self.working], "フォルダーは 1 つだけ"),
                          (["nowhere"], "フォルダー「nowhere」がありません")]:
            with self.subTest(args=args):
                status, out, err = self.check(*args)
                self.assertEqual((status, out), (2, ""), err)
                self.assertIn(why, err)


def desktop_entry_file():
    """The desktop entry as the source tree holds it."""
    found = [path for folder in ("src", "packaging")
             for path in glob.glob(os.path.join(SOURCE_ROOT, folder, "**", APP_ID + ".desktop"),
                                   recursive=True)]
    assert len(found) == 1, found
    return found[0]


def action_command(path, action):
    """The Exec line of a desktop action as a launcher runs it: split as the
    Exec key quotes it, its field codes left out."""
    group, groups = None, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                group = groups.setdefault(line[1:-1], {})
            elif "=" in line and group is not None:
                key, value = line.split("=", 1)
                group[key.strip()] = value.strip()
    assert action in groups["Desktop Entry"]["Actions"].split(";"), groups["Desktop Entry"]
    argv = shlex.split(groups[f"Desktop Action {action}"]["Exec"])
    return [arg.replace("%%", "%") for arg in argv if not re.fullmatch(r"%[fFuUdDnNickvm]", arg)]


def descendants(accessible):
    for child in atspi.children(accessible):
        yield child
        yield from descendants(child)


class DesktopActionTest(unittest.TestCase):
    """The launcher's 当選番号一覧を確かめる, run as a desktop runs it: the
    command found on PATH, started in the home folder, which holds no list, so
    that the user's own list in ~/.local/share/pikarin/ is the one checked."""

    def test_the_entry_with_its_action_validates(self):
        subprocess.run(["desktop-file-validate", desktop_entry_file()], check=True,
                       capture_output=True, timeout=STEP_TIMEOUT)

    def run_action(self, list_text):
        """The report the action's window shows for a list (None: no list at
        all), and the exit status once its OK button has been pressed."""
        with contextlib.ExitStack() as stack:
            root = stack.enter_context(tempfile.TemporaryDirectory(prefix="pikarin-action-"))
            home, bin_folder = os.path.join(root, "home"), os.path.join(root, "bin")
            data_home = os.path.join(home, ".local", "share")
            os.makedirs(os.path.join(data_home, "pikarin"))
            os.makedirs(bin_folder)
            if list_text is not None:
                with open(os.path.join(data_home, "pikarin", "pikarin.dat"), "wb") as f:
                    f.write(list_text.encode())
            os.symlink(program_path(), os.path.join(bin_folder, "pikarin"))
            x = stack.enter_context(XServer())
            env = x.env({"HOME": home, "XDG_DATA_HOME": data_home,
                         "XDG_DATA_DIRS": os.path.join(root, "no-data-dirs"),
                         "PATH": bin_folder + os.pathsep + os.environ["PATH"],
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            process = subprocess.Popen(action_command(desktop_entry_file(), "check"), cwd=home,
                                       env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            stack.callback(stop_process, process)
            application = wait_until(
                lambda: atspi.ScreenReaderTest.application_of(self, process.pid),
                "the program on the bus")
            dialog = wait_until(lambda: next((c for c in atspi.children(application)
                                              if c.getRoleName() == "dialog"), None),
                                "the window")
            self.assertEqual(dialog.name, "当選番号一覧の確認")
            # The title bar's too, without the program's name added to it.
            window = x.wait_window("当選番号一覧の確認", pid=process.pid)
            self.assertEqual(x.window_name(window), "当選番号一覧の確認")
            inside = list(descendants(dialog))
            texts = [c for c in inside if c.getRoleName() == "text"]
            buttons = [c for c in inside if c.getRoleName() == "push button"]
            self.assertEqual([b.name for b in buttons], ["OK"])
            self.assertEqual(len(texts), 1)
            text = texts[0].queryText()
            shown = text.getText(0, text.characterCount)

            press = buttons[0].queryAction()
            press.doAction(next(i for i in range(press.nActions) if press.getName(i) == "Press"))
            return shown, process.wait(timeout=STEP_TIMEOUT)

    def test_a_clean_list_is_told_in_a_window(self):
        shown, status = self.run_action(CLEAN)
        self.assertEqual(status, 0)
        self.assertTrue(shown.startswith("当選番号は 2 件で、どれも当たりになります。\n\nファイル: "),
                        shown)
        self.assertIn("2 番目の記録（1 件目の当選番号）: 「一等 455756」\n"
                      "  当たり: 下 6 桁が 455756 のはがきは「一等」\n", shown)

    def test_a_list_that_is_not_found_is_told_in_the_window(self):
        shown, status = self.run_action(None)
        self.assertEqual(status, 1)
        self.assertIn("「pikarin.dat」が見つかりません", shown)

    def test_a_list_with_mistakes_shows_them_first(self):
        for name, data, said in MISTAKES:
            with self.subTest(name):
                shown, status = self.run_action(data)
                self.assertEqual(status, 1)
                self.assertTrue(shown.startswith("当たりにならない当選番号があります"), shown)
                self.assertLess(shown.index(said), shown.index("ファイル: "), shown)


if __name__ == "__main__":
    unittest.main()
