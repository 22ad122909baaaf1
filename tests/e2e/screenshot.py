"""Takes the README's picture of the main window under a private Xvfb.

    python3 tests/e2e/screenshot.py build/pikarin build/tests/e2e/window_grab docs/screenshot.png

The window shows examples/pikarin.dat with the last digit 6 typed.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11session import Program, XServer, wait_until  # noqa: E402

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "pikarin.dat")


def main(exe, grab_tool, output):
    os.environ["PIKARIN_WINDOW_GRAB"] = os.path.abspath(grab_tool)
    with open(EXAMPLE, "rb") as f:
        files = {"pikarin.dat": f.read()}
    with XServer() as x, Program(x, files=files, exe=os.path.abspath(exe)) as app:
        window = x.wait_window("ピカリン", pid=app.pid)
        x.focus(window)
        counter = (24, 288 - 367, 17, 17)
        before = x.pixel_hash(window, *counter)
        x.type_text("6")
        wait_until(lambda: x.pixel_hash(window, *counter) != before, "the digit to be taken")
        x.save_png(window, os.path.abspath(output))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
