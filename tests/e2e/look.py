"""The main window's look with the substitute fonts, from the real program
under Xvfb: twelve entries, the most a list holds, and six digits typed,
at a scale factor of 1 or 2. The picture is checked by its pixels; the README
shows the same pictures, made and checked by

    python3 tests/e2e/look.py build-check/pikarin build-check/tests/e2e/window_grab docs

Positions are the design's logical pixels, counted from the bottom of the
window so that the menu bar's height does not matter.
"""

import os
import sys

from pikarin_case import TITLE, counter, program, wait_counter_changed
from x11session import XServer

LIST = ("令和8年 当選番号\r\n" + "".join(f"{prize} {digits}\r\n" for prize, digits in [
    ("一等", "455756"), ("二等", "5037"), ("二等", "8162"), ("三等", "73"), ("三等", "44"),
    ("三等", "84"), ("四等", "19"), ("四等", "02"), ("四等", "61"), ("特別賞", "271828"),
    ("特別賞", "314159"), ("特別賞", "1141421")])).encode("cp932")

# The last six digits of 特別賞 1141421, typed from the last: no win on the way.
KEYS = "124141"

CLIENT_HEIGHT = 367
LIST_INSIDE = (9, 33, 215, 239)  # Label1 within its one-pixel border
LINE_PITCH = 19
TEXT1 = (56, 312, 121, 42)
FRAME_CLEARANCE = 6  # between Text1's frame and its first digit, at the least


def take(x, window, path, scale):
    """Types KEYS into the started program and saves its window as a PNG."""
    x.focus(window)
    before = counter(x, window, scale)
    for key in KEYS:
        x.type_text(key)
        before = wait_counter_changed(x, window, before, f"the digit {key} to be taken", scale)
    x.save_png(window, path)


def ink(x, path, scale, left, top, width, height):
    """The dark pixels' bounds in a rectangle of the saved picture, or None."""
    return x.ink(path, left * scale, (top - CLIENT_HEIGHT) * scale, width * scale,
                 height * scale)


def faults(x, path, scale):
    """What the picture shows wrong; empty when twelve entries and six digits show whole."""
    found = []
    left, top, width, height = LIST_INSIDE
    twelfth_top = top + 11 * LINE_PITCH
    # The lower part of the twelfth line's place holds none of the eleventh.
    if ink(x, path, scale, left, twelfth_top + 5, width, LINE_PITCH - 5) is None:
        found.append("no twelfth line where the design puts it")
    below = ink(x, path, scale, left, twelfth_top + LINE_PITCH + 1, width,
                top + height - twelfth_top - LINE_PITCH - 1)
    if below is not None:
        found.append(f"text reaches the list's bottom border: {below}")

    left, top, width, height = TEXT1
    digits = ink(x, path, scale, left + 3, top + 4, width - 6, height - 8)
    if digits is None:
        found.append("no digits in Text1")
    else:
        clearance = digits[0] / scale - (left + 1)
        if clearance < FRAME_CLEARANCE:
            found.append(f"the first digit stands {clearance} pixels from Text1's frame")
    return found


def picture(path, scale, exe=None):
    """Runs the program at scale, saves the picture at path and gives its faults."""
    env = {"QT_SCALE_FACTOR": str(scale)}
    with XServer(1024, 1024) as x, program(x, {"pikarin.dat": LIST}, env, exe=exe) as app:
        window = x.wait_window(TITLE, pid=app.pid)
        take(x, window, path, scale)
        return faults(x, path, scale)


def main(exe, grab_tool, folder):
    os.environ["PIKARIN_WINDOW_GRAB"] = os.path.abspath(grab_tool)
    failed = False
    for scale in (1, 2):
        path = os.path.abspath(os.path.join(folder, f"look-scale{scale}.png"))
        for fault in picture(path, scale, exe=os.path.abspath(exe)):
            print(f"scale {scale}: {fault}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
