"""The manual pages as man shows them: no warning from the formatter in the
C locale or a Japanese one, and no blank between two Japanese characters in
the Japanese page."""

import os
import re
import subprocess
import unittest

from x11session import STEP_TIMEOUT


def shown(page, lang):
    """The built page as man formats it for an 80-column terminal, and its warnings."""
    path = os.path.join(os.environ["PIKARIN_BUILD_DIR"], "packaging", *page)
    env = {**os.environ, "LANG": lang, "LC_ALL": lang, "MANWIDTH": "80"}
    result = subprocess.run(["man", "--warnings", "-l", path], env=env, capture_output=True,
                            timeout=STEP_TIMEOUT, check=True)
    return result.stdout.decode(), result.stderr.decode()


class ManualTest(unittest.TestCase):
    def test_the_english_page_reads_cleanly_in_both_locales(self):
        for lang in ("C", "ja_JP.UTF-8"):
            with self.subTest(lang):
                text, warnings = shown(["pikarin.1"], lang)
                self.assertEqual(warnings, "")
                self.assertIn("--check-window", text)
                self.assertIn("--edit-list", text)

    def test_the_japanese_page_has_no_stray_blanks(self):
        text, warnings = shown(["ja", "pikarin.1"], "ja_JP.UTF-8")
        self.assertEqual(warnings, "")
        self.assertEqual(re.findall(r"[^\x00-\x7f] +[^\x00-\x7f]", text), [])
        self.assertIn("当選番号一覧を確かめる", text)
        self.assertIn("当選番号を入力する", text)


if __name__ == "__main__":
    unittest.main()
