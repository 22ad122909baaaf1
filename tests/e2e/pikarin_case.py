"""What every end-to-end test of the main window needs: the program started
under its own Xvfb, its window focused, the next-digit counter watched, and
the win dialog opened and closed.

The scripts that take the README's pictures import the counter from here too,
so this module needs nothing beyond the standard library and x11session."""

import unittest

from x11session import Program, XServer, wait_until

TITLE = "ピカリン"

# The counter Label4, measured from the bottom of the window: the client area
# is 367 pixels high and the counter stands at 24, 288, 17 x 17 within it.
COUNTER = (24, 288 - 367, 17, 17)


def counter(x, window, scale=1):
    """A hash of the counter's pixels at a scale factor."""
    return x.pixel_hash(window, *(value * scale for value in COUNTER))


def wait_counter_changed(x, window, before, what, scale=1):
    """Waits until the counter differs from before; gives its new hash."""
    return wait_until(lambda: (h := counter(x, window, scale)) != before and h, what)


def program(x, files, env=None, args=(), exe=None):
    """The program on x; no test needs the machine's speakers, a test of sound
    names the disk driver."""
    env = {"SDL_AUDIODRIVER": "dummy", **(env or {})}
    return Program(x, files=files, env=env, args=args, exe=exe)


class PikarinCase(unittest.TestCase):
    def start_program(self, files, env=None, args=(), exe=None):
        x = self.enterContext(XServer())
        app = self.enterContext(program(x, files, env, args, exe))
        return x, app

    def start(self, files, env=None, args=(), exe=None):
        """Starts the program and gives its focused main window."""
        x, app = self.start_program(files, env, args, exe)
        return x, app, self.main_window(x, app)

    def main_window(self, x, app):
        window = x.wait_window(TITLE, pid=app.pid)
        x.focus(window)
        return window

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

    def win(self, x, app, keys):
        """Types keys whose last completes a winning number; gives the dialog's window."""
        self.assertEqual(x.find_windows("", pid=app.pid), [], "a nameless window before the win")
        x.type_text(keys)
        return x.wait_window("", pid=app.pid)

    def close_with_enter(self, x, window, dialog):
        """Closes the win dialog with Enter and gives the focus back to the main window."""
        x.focus(dialog)
        x.key("Return")
        x.wait_window_gone(dialog)
        x.focus(window)

    def counter(self, x, window):
        return counter(x, window)

    def wait_counter(self, x, window, expected, what):
        wait_until(lambda: self.counter(x, window) == expected, what)

    def wait_counter_changed(self, x, window, before, what):
        return wait_counter_changed(x, window, before, what)
