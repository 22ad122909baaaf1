"""Typing with a real Japanese input method (fcitx5 with Mozc): a digit acts
the moment it is typed, whether the input method is switched on or off, and
never waits in a preedit for Enter."""

import os
import unittest

from input_method import ON, InputMethod
from pikarin_case import PikarinCase, program
from x11session import XServer, wait_until

# The example list: a card ending in ...84 wins 三等.
EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "pikarin.dat")


class InputMethodTest(PikarinCase):
    def start_with_input_method(self):
        with open(EXAMPLE, "rb") as f:
            files = {"pikarin.dat": f.read()}
        x = self.enterContext(XServer())
        im = self.enterContext(InputMethod(x))
        app = self.enterContext(program(x, files, im.env()))
        window = self.main_window(x, app)
        # The program's own input context is in focus: what fcitx5 says is about it.
        im.wait_focused()
        return x, im, app, window

    def wins_santou_at_once(self, x, app):
        x.set_clipboard("前の文章")
        dialog = self.win(x, app, "48")
        self.assertEqual(x.clipboard(), "三等")
        return dialog

    def test_digits_win_at_once_with_mozc_switched_on(self):
        x, im, app, window = self.start_with_input_method()
        # On, as the user switched it; fcitx5 then gives a box that takes no
        # input method its plain keyboard, as it does a password field.
        im.switch_on()
        dialog = self.wins_santou_at_once(x, app)
        # Still on for the next card, once the main window has its focus back.
        self.close_with_enter(x, window, dialog)
        wait_until(lambda: im.state() == ON, "the input method on again in the main window")
        self.wins_santou_at_once(x, app)

    def test_digits_win_at_once_with_the_input_method_switched_off(self):
        x, im, app, window = self.start_with_input_method()
        im.switch_on()
        im.switch_off()
        self.wins_santou_at_once(x, app)


if __name__ == "__main__":
    unittest.main()
