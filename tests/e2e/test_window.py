"""The main window as a user meets it: start, typing, About, Exit, a missing list."""

import unittest

from pikarin_case import TITLE, PikarinCase
from x11session import BellListener, wait_until

LIST = "令和8年 当選番号\r\n一等 455756\r\n二等 5037\r\n三等 73\r\n".encode("cp932")


class MainWindowTest(PikarinCase):
    def start_with_list(self):
        return self.start({"pikarin.dat": LIST})

    def test_window_is_titled_centred_and_takes_digits_and_letters(self):
        x, app, window = self.start_with_list()
        self.assertEqual(x.window_name(window), TITLE)
        left, top, width, height = x.window_geometry(window)
        self.assertEqual(width, 233)
        self.assertLessEqual(abs(2 * left + width - x.width), 1)
        self.assertLessEqual(abs(2 * top + height - x.height), 1)

        at_start = self.counter(x, window)
        x.type_text("6")  # the last digit of 455756: the counter moves on to 2
        after_digit = self.wait_counter_changed(x, window, at_start, "the counter to move on")
        x.type_text("5")  # and 5 is its next digit: 3
        self.wait_counter_changed(x, window, after_digit, "the counter to move on again")
        x.type_text("a")  # a letter starts over at 1
        self.wait_counter(x, window, at_start, "the counter to start over")
        self.assertTrue(app.running())

    def test_a_key_that_is_no_digit_sounds_the_bell_and_a_digit_does_not(self):
        x, app, window = self.start_with_list()
        bells = self.enterContext(BellListener(x))
        at_start = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, at_start, "the counter to move on")
        x.type_text("a")
        wait_until(lambda: bells.bells() >= 1, "the bell of a letter")
        # The program's requests reach the server in order: a bell of the
        # digit would have come before this one.
        self.assertEqual(bells.bells(), 1)

    def test_about_box_opens_with_alt_h_a_and_typing_goes_on(self):
        x, app, window = self.start_with_list()
        at_start = self.counter(x, window)
        x.type_text("6")
        after_digit = self.wait_counter_changed(x, window, at_start, "the counter to move on")

        x.key("alt+h", "a")
        about = x.wait_window("ピカリンについて", pid=app.pid)
        x.focus(about)
        x.key("Return")
        x.wait_window_gone(about)

        self.assertEqual(self.counter(x, window), after_digit)
        x.focus(window)
        x.type_text("5")
        self.wait_counter_changed(x, window, after_digit, "typing to go on after the About box")

    def test_exit_from_the_file_menu_ends_with_status_0(self):
        x, app, window = self.start_with_list()
        x.type_text("6")
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)

    def test_missing_list_shows_the_error_and_ends_with_failure(self):
        x, app = self.start_program({})
        self.assertIn("ファイルが見つかりません", self.refused_at_start(x, app))


if __name__ == "__main__":
    unittest.main()
