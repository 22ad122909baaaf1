"""List files as their authors wrote them: Shift_JIS half-width katakana, a comma
before a line end, and a title too long for the window."""

import unittest

from pikarin_case import PikarinCase

# The Shift_JIS bytes of ﾄｸﾄｳ are valid UTF-8 as well; the comma before the line
# end adds an empty entry.
KATAKANA_LIST = "ﾀｲﾄﾙ\r\nﾄｸﾄｳ 77,\r\n".encode("cp932")


class ListFileTest(PikarinCase):
    def test_half_width_katakana_list_wins_with_its_prize(self):
        x, app, window = self.start({"pikarin.dat": KATAKANA_LIST})
        dialog = self.win(x, app, "77")
        self.assertEqual(x.clipboard(), "ﾄｸ")
        self.close_with_enter(x, window, dialog)
        self.assertTrue(app.running())

    def test_title_longer_than_255_characters_is_refused(self):
        long_title = b"x" * 1_000_000 + b"\r\n" + "一等 1\r\n".encode("cp932")
        x, app = self.start_program({"pikarin.dat": long_title})
        text = self.refused_at_start(x, app)
        self.assertIn("オーバーフロー", text)
        self.assertIn("1 番目の記録（題名）", text)


if __name__ == "__main__":
    unittest.main()
