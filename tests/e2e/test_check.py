"""`pikarin --check`: the list found and read as a start would, told on the
terminal with no display at all, and the exit status a script can test."""

import os
import subprocess
import tempfile
import unittest

from test_startup import without_display
from x11session import STEP_TIMEOUT, program_path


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


if __name__ == "__main__":
    unittest.main()
