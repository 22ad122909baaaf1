"""What every end-to-end test of the main window needs: the program started
under its own Xvfb, its window focused, and the next-digit counter watched."""

import unittest

from x11session import Program, XServer, wait_until

TITLE = "ピカリン"

# The counter Label4, measured from the bottom of the window: the client area
# is 367 pixels high and the counter stands at 24, 288, 17 x 17 within it.
COUNTER = (24, 288 - 367, 17, 17)


class PikarinCase(unittest.TestCase):
    def start_program(self, files, env=None, args=()):
        # No test needs the machine's speakers; a test of sound names the disk driver.
        env = {"SDL_AUDIODRIVER": "dummy", **(env or {})}
        x = self.enterContext(XServer())
        app = self.enterContext(Program(x, files=files, env=env, args=args))
        return x, app

    def start(self, files, env=None, args=()):
        """Starts the program and gives its focused main window."""
        x, app = self.start_program(files, env, args)
        window = x.wait_window(TITLE, pid=app.pid)
        x.focus(window)
        return x, app, window

    def refused_at_start(self, x, app):
        """Waits for the error box of a list that cannot be loaded, checks that
        it is the only window (the main window never appears), dismisses it,
        checks the failure status and gives the error text from stderr."""
        box = x.wait_window(TITLE, pid=app.pid)
        text = app.stderr_text()
        self.assertEqual(x.find_windows(TITLE, pid=app.pid), [box])
        x.focus(box)
        x.key("Return")
        self.assertEqual(app.wait_exit(), 1)
        return text

    def counter(self, x, window):
        return x.pixel_hash(window, *COUNTER)

    def wait_counter(self, x, window, expected, what):
        wait_until(lambda: self.counter(x, window) == expected, what)

    def wait_counter_changed(self, x, window, before, what):
        return wait_until(lambda: (h := self.counter(x, window)) != before and h, what)
