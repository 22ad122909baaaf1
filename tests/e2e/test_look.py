"""Twelve entries and six digits show whole in the real program's window,
at scale factors 1 and 2."""

import os
import tempfile
import unittest

import look


class LookTest(unittest.TestCase):
    def check(self, scale):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-look-"))
        self.assertEqual(look.picture(os.path.join(folder, f"scale{scale}.png"), scale), [])

    def test_twelve_entries_and_six_digits_show_whole_at_scale_1(self):
        self.check(1)

    def test_twelve_entries_and_six_digits_show_whole_at_scale_2(self):
        self.check(2)


if __name__ == "__main__":
    unittest.main()
