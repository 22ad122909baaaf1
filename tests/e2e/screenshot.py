"""Takes the README's pictures of the main window and the win dialog under a
private Xvfb.

    python3 tests/e2e/screenshot.py build-check/pikarin build-check/tests/e2e/window_grab docs

Both run on examples/pikarin.dat: screenshot.png shows the main window with the
last digit 6 typed, win.png the dialog that 3 then 7 opens (its 三等 73).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pikarin_case import TITLE, counter, program, wait_counter_changed  # noqa: E402
from x11session import XServer, wait_until  # noqa: E402

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "pikarin.dat")

# The dialog's Label2 within its one-pixel border, the dialog's own 3-pixel
# frame included: white, with the prize in black at its top centre.
LABEL2_INSIDE = (52, 84, 87, 39)


def main_window(x, app, window, output):
    before = counter(x, window)
    x.type_text("6")
    wait_counter_changed(x, window, before, "the digit to be taken")
    x.save_png(window, output)


def win_dialog(x, app, window, output):
    x.type_text("37")
    dialog = wait_until(lambda: x.find_windows("", pid=app.pid), "the win dialog")[0]
    # Painted once the prize's ink stands clear of the label's sides: before
    # that the label is not yet there, and the whole of it dark or blank.
    left, top, width, height = LABEL2_INSIDE

    def prize_painted():
        ink = x.ink(dialog, *LABEL2_INSIDE)
        return ink is not None and ink[0] > left and ink[2] < left + width - 1

    wait_until(prize_painted, "the dialog to paint the prize")
    x.save_png(dialog, output)


def main(exe, grab_tool, folder):
    os.environ["PIKARIN_WINDOW_GRAB"] = os.path.abspath(grab_tool)
    with open(EXAMPLE, "rb") as f:
        files = {"pikarin.dat": f.read()}
    for take, name in ((main_window, "screenshot.png"), (win_dialog, "win.png")):
        with XServer() as x, program(x, files, exe=os.path.abspath(exe)) as app:
            window = x.wait_window(TITLE, pid=app.pid)
            x.focus(window)
            take(x, app, window, os.path.abspath(os.path.join(folder, name)))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
