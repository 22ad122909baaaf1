"""Takes the README's pictures of the main window and the win dialog under a
private Xvfb.

    python3 tests/e2e/screenshot.py build/pikarin build/tests/e2e/window_grab docs

Both run on examples/pikarin.dat: screenshot.png shows the main window with the
last digit 6 typed, win.png the dialog that 3 then 7 opens (its 三等 73).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11session import Program, XServer, wait_until  # noqa: E402

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                       "pikarin.dat")


def main_window(x, app, window, output):
    counter = (24, 288 - 367, 17, 17)
    before = x.pixel_hash(window, *counter)
    x.type_text("6")
    wait_until(lambda: x.pixel_hash(window, *counter) != before, "the digit to be taken")
    x.save_png(window, output)


def win_dialog(x, app, window, output):
    x.type_text("37")
    dialog = wait_until(lambda: x.find_windows("", pid=app.pid), "the win dialog")[0]
    # The picture is taken once two looks a moment apart agree: the dialog has painted.
    last = [None]

    def settled():
        now = x.pixel_hash(dialog, 0, 0, 191, 192)
        same, last[0] = now == last[0], now
        return same

    wait_until(settled, "the dialog to paint", interval=0.3)
    x.save_png(dialog, output)


def main(exe, grab_tool, folder):
    os.environ["PIKARIN_WINDOW_GRAB"] = os.path.abspath(grab_tool)
    with open(EXAMPLE, "rb") as f:
        files = {"pikarin.dat": f.read()}
    for take, name in ((main_window, "screenshot.png"), (win_dialog, "win.png")):
        with XServer() as x, Program(x, files=files, exe=os.path.abspath(exe),
                                     env={"SDL_AUDIODRIVER": "dummy"}) as app:
            window = x.wait_window("ピカリン", pid=app.pid)
            x.focus(window)
            take(x, app, window, os.path.abspath(os.path.join(folder, name)))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
