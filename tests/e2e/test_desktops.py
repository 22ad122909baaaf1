"""The program on real desktops: under a window manager (openbox, and one
that answers late), where its windows stand with their frames, and in Wayland
compositors (weston, mutter), the win dialog without a title bar. On each,
Enter closes the dialog and the next card is typed without touching the
mouse, on mutter even after a click on the main window, where the dialog
stands beside the main window."""

import unittest

from desktops import WESTON_BACKGROUND, LateWindowManager, Mutter, Openbox, Weston
from pikarin_case import TITLE, PikarinCase, program
from x11session import BellListener, XServer, wait_until

# 4 then 8 wins 三等; 4 alone is the start of it.
LIST = "当選番号\r\n三等 84\r\n一等 123456\r\n".encode()

# The win dialog's black client area, at scale 1.
DIALOG_CLIENT_WIDTH = 185
# The panel border it draws around it.
DIALOG_BORDER = 3
# How far above the dialog a title bar would reach at the least.
TITLE_BAR_ROWS = 8


def centre_offset(outer, inner):
    """Twice the distance of inner's centre from outer's, x and y, from
    (left, top, width, height) rectangles: 0 or 1 is centred to the pixel."""
    return (abs(2 * inner[0] + inner[2] - 2 * outer[0] - outer[2]),
            abs(2 * inner[1] + inner[3] - 2 * outer[1] - outer[3]))


def has_focus(x, window, what):
    """Waits until the window has the keyboard focus, as the window manager gives it."""
    wait_until(lambda: x.run("xdotool", "getwindowfocus").strip() == str(window), what)


class OpenboxTest(PikarinCase):
    def centred_with_its_frame(self, x, wm, window, scale=1):
        """The main window's frame, checked centred on the screen to the
        pixel (a pixel of Qt's is scale pixels of the screen)."""
        # The frame openbox draws: a title bar above, borders around. A busy
        # openbox may tell it after the program has stopped waiting for it:
        # the window then moves once told.
        frame = wait_until(lambda: wm.frame_geometry(window), "the main window's frame")
        f_left, f_right, f_top, f_bottom = wm.frame_extents(window)
        self.assertGreater(f_top, f_bottom, "openbox drew no title bar")
        screen = (0, 0, x.width, x.height)
        try:
            return wait_until(lambda: (frame := wm.frame_geometry(window)) and
                              max(centre_offset(screen, frame)) <= 2 * scale and frame,
                              "the main window's frame centred on the screen")
        except AssertionError:
            self.fail(f"frame {wm.frame_geometry(window)} not centred on the screen")

    def test_windows_are_centred_with_their_frames_and_typing_goes_on_after_a_win(self):
        x = self.enterContext(XServer())
        wm = self.enterContext(Openbox(x))
        app = self.enterContext(program(x, {"pikarin.dat": LIST}))
        window = x.wait_window(TITLE, pid=app.pid)
        frame = self.centred_with_its_frame(x, wm, window)

        # Openbox gives the new window the focus: no focus call anywhere here.
        has_focus(x, window, "openbox to focus the new window")
        at_start = self.counter(x, window)
        x.type_text("4")
        after_four = self.wait_counter_changed(x, window, at_start, "the first digit")
        x.type_text("8")
        dialog = x.wait_window("", pid=app.pid)
        self.assertEqual(wm.frame_extents(dialog), [0, 0, 0, 0], "a frame around the dialog")
        self.assertLessEqual(max(centre_offset(frame, x.window_geometry(dialog))), 2,
                             "the dialog not centred on the main window's frame")

        has_focus(x, dialog, "openbox to focus the dialog")
        x.key("Return")
        x.wait_window_gone(dialog)
        self.wait_counter(x, window, at_start, "the counter to start over")
        has_focus(x, window, "the focus back in the main window")
        x.type_text("4")
        self.wait_counter(x, window, after_four, "the next card's first digit")

    # The window manager counts device pixels, Qt its own: twice as many here.
    def test_windows_are_centred_with_their_frames_at_scale_2(self):
        x = self.enterContext(XServer(1600, 1200))
        wm = self.enterContext(Openbox(x))
        app = self.enterContext(program(x, {"pikarin.dat": LIST}, env={"QT_SCALE_FACTOR": "2"}))
        window = x.wait_window(TITLE, pid=app.pid)
        frame = self.centred_with_its_frame(x, wm, window, scale=2)
        self.assertGreater(frame[3], 2 * 386, "the window is not at scale 2")

        has_focus(x, window, "openbox to focus the new window")
        x.type_text("48")
        dialog = x.wait_window("", pid=app.pid)
        self.assertLessEqual(max(centre_offset(frame, x.window_geometry(dialog))), 4,
                             "the dialog not centred on the main window's frame")
        has_focus(x, dialog, "openbox to focus the dialog")
        x.key("Return")
        x.wait_window_gone(dialog)


class LateWindowManagerTest(PikarinCase):
    EXTENTS = [2, 8, 30, 4]  # left, right, top, bottom

    # Late by three times a wait cut to 50 ms, and well inside the 500 ms the
    # program waits.
    def frame_is_centred(self, when, delay_ms=150):
        x = self.enterContext(XServer())
        wm = self.enterContext(LateWindowManager(x, when, delay_ms, self.EXTENTS))
        app = self.enterContext(program(x, {"pikarin.dat": LIST}))
        window = x.wait_window(TITLE, pid=app.pid)
        f_left, f_right, f_top, f_bottom = self.EXTENTS
        screen = (0, 0, x.width, x.height)

        # This window manager draws no frame, so the client area stands
        # where the program put it.
        def framed_and_centred():
            if not x.is_viewable(window):
                return None
            left, top, width, height = x.window_geometry(window)
            frame = (left - f_left, top - f_top,
                     width + f_left + f_right, height + f_top + f_bottom)
            return max(centre_offset(screen, frame)) <= 1
        wait_until(framed_and_centred, "the main window centred with its frame")
        return x, wm, window

    # A busy window manager may take a while to answer the request; it is
    # waited for before the window is shown.
    def test_a_frame_told_late_when_asked_is_waited_for(self):
        self.frame_is_centred("asked")

    # Past the program's 500 ms however fast the machine, since the delay
    # runs from the request: the window shows, then moves once told.
    def test_a_frame_told_after_the_wait_moves_the_window_when_it_comes(self):
        self.frame_is_centred("asked", delay_ms=1000)

    # One that takes no request (KWin on XWayland) tells the frame once the
    # window is mapped: the window moves to the centre then, and only then: a
    # frame told again later (a new decoration, a maximised window) leaves
    # the window where it is.
    def test_a_frame_told_once_the_window_is_mapped_moves_it_to_the_centre(self):
        x, wm, window = self.frame_is_centred("mapped")
        bells = self.enterContext(BellListener(x))
        before = len(wm.moves())
        x.run("xprop", "-id", str(window), "-f", "_NET_FRAME_EXTENTS", "32c",
              "-set", "_NET_FRAME_EXTENTS", "0,0,0,0")
        # The program has seen the new frame once it has beeped for a key
        # typed after it, and the window manager any move the program asked
        # for then once it has made a move asked after the beep.
        x.focus(window)
        x.key("a")
        wait_until(lambda: bells.bells() == 1, "the beep for a key typed after the new frame")
        x.run("xdotool", "windowmove", str(window), "0", "0")
        wait_until(lambda: (window, 0, 0) in wm.moves()[before:], "the move to the corner")
        self.assertEqual(wm.moves()[before:], [(window, 0, 0)],
                         "the window was moved for a frame told a second time")


def dialog_panel(image):
    """The win dialog's panel, (left, top, width, height), on weston's output,
    found by its black client area; None when it does not show."""
    for y in range(image.height):
        run = 0
        for px, colour in enumerate(image.row(y)):
            run = run + 1 if colour == (0, 0, 0) else 0
            left = px - run + 1
            # Its top rows are black all across, as no other black line is.
            if run == DIALOG_CLIENT_WIDTH and all(
                    image.row(y + i, left, px + 1) == [(0, 0, 0)] * run
                    for i in range(1, 10) if y + i < image.height):
                size = DIALOG_CLIENT_WIDTH + 2 * DIALOG_BORDER
                return (left - DIALOG_BORDER, y - DIALOG_BORDER, size, size)
    return None


def around_the_top(panel, image):
    """Where a title bar and the borders of a decoration would be: a band
    above the panel and a strip beside each side, on the output."""
    left, top, width, height = panel
    places = [(px, py) for py in range(top - TITLE_BAR_ROWS, top)
              for px in range(left - DIALOG_BORDER, left + width + DIALOG_BORDER)]
    for py in range(top, top + height):
        places += [(left - 1 - i, py) for i in range(DIALOG_BORDER)]
        places += [(left + width + i, py) for i in range(DIALOG_BORDER)]
    return [(px, py) for px, py in places if 0 <= px < image.width and 0 <= py < image.height]


class WestonTest(PikarinCase):
    def test_win_dialog_has_no_title_bar_and_typing_goes_on_after_enter(self):
        x = self.enterContext(XServer())
        weston = self.enterContext(Weston(x))
        self.enterContext(program(x, {"pikarin.dat": LIST}, env=weston.client_env()))
        weston.focus()

        def window_shows():
            image = weston.grab()
            drawn = sum(image.pixel(px, py) != WESTON_BACKGROUND
                        for py in range(0, image.height, 4) for px in range(0, image.width, 4))
            return drawn > 2000 and image
        before = wait_until(window_shows, "the main window on weston's output")
        self.assertIsNone(dialog_panel(before))

        x.type_text("48")
        after, panel = wait_until(lambda: (image := weston.grab()) and
                                  (found := dialog_panel(image)) and (image, found),
                                  "the win dialog on weston's output")
        # Where the background showed before the dialog, it shows still:
        # nothing of the dialog's surface reaches past its own panel.
        free = [place for place in around_the_top(panel, after)
                if before.pixel(*place) == WESTON_BACKGROUND]
        self.assertGreater(len(free), 50, f"weston put the dialog {panel} where nothing tells")
        covered = [place for place in free if after.pixel(*place) != WESTON_BACKGROUND]
        self.assertEqual(covered[:5], [], f"the dialog at {panel} has a frame or a title bar")

        x.key("Return")
        wait_until(lambda: dialog_panel(weston.grab()) is None, "Enter to close the dialog")
        x.type_text("48")
        wait_until(lambda: dialog_panel(weston.grab()), "a second win after the first")
        x.key("Return")
        wait_until(lambda: dialog_panel(weston.grab()) is None, "Enter to close it again")


def list_area(image):
    """The main window's list on a compositor's output, (left, top, right,
    bottom) of its light grey; None when it does not show."""
    grey = [(px, py) for py in range(0, image.height, 4) for px in range(0, image.width, 4)
            if image.pixel(px, py) == (192, 192, 192)]
    if len(grey) < 500:
        return None
    return (min(p[0] for p in grey), min(p[1] for p in grey),
            max(p[0] for p in grey), max(p[1] for p in grey))


# The colour Qt fills a window and its own title bar with, on Wayland.
WINDOW = (239, 239, 239)
# The height of the title bar Qt draws itself on Wayland.
TITLE_BAR = 30


def window_area(image):
    """The main window on a compositor's output, its title bar included,
    (left, top, right, bottom), while it is the only window shown."""
    found = [(px, py) for py in range(image.height)
             for px, colour in enumerate(image.row(py)) if colour == WINDOW]
    return (min(p[0] for p in found), min(p[1] for p in found),
            max(p[0] for p in found), max(p[1] for p in found))


class MutterTest(PikarinCase):
    def start_and_win(self, height):
        """Starts the program on mutter on a screen of that height and types a
        win: mutter, the list's area, the main window's and the dialog's panel."""
        x = self.enterContext(XServer(1024, height))
        mutter = self.enterContext(Mutter(x))
        self.enterContext(program(x, {"pikarin.dat": LIST}, env=mutter.client_env()))
        mutter.focus()
        image, listed = wait_until(lambda: (image := mutter.grab()) and
                                   (found := list_area(image)) and (image, found),
                                   "the main window on mutter's output")
        main = window_area(image)
        x.type_text("48")
        panel = wait_until(lambda: dialog_panel(mutter.grab()), "the win dialog on mutter's output")
        return x, mutter, listed, main, panel

    # A click on the main window while the dialog is open gives it the
    # keyboard on Wayland, where no window manager hands the keys back to the
    # dialog: Enter, of either kind, must reach the dialog all the same. Where
    # there is no room below the main window, the dialog stands at its right,
    # the tops in line.
    def test_enter_closes_the_dialog_after_a_click_on_the_main_window(self):
        x, mutter, (left, top, right, bottom), main, panel = self.start_and_win(600)
        self.assertGreater(panel[0], main[2], f"the dialog {panel} is not right of {main}")
        # Level with the window's frame: its title bar is found only while its
        # colour is the window's, which depends on which window has the focus.
        self.assertTrue(-1 <= main[1] - panel[1] <= TITLE_BAR + 1,
                        f"the dialog {panel} is not level with {main}")

        for enter in ("Return", "KP_Enter"):
            mutter.click((left + right) // 2, (top + bottom) // 2)
            x.key(enter)
            wait_until(lambda: dialog_panel(mutter.grab()) is None,
                       f"{enter} to close the dialog after a click on the main window")
            x.type_text("48")
            wait_until(lambda: dialog_panel(mutter.grab()), "the next win")
        x.key("Return")
        wait_until(lambda: dialog_panel(mutter.grab()) is None, "Enter to close it again")

    # Where there is room below the main window, the dialog stands there,
    # the left edges in line.
    def test_the_dialog_stands_below_the_main_window_where_there_is_room(self):
        _, _, _, main, panel = self.start_and_win(768)
        self.assertGreater(panel[1], main[3], f"the dialog {panel} is not below {main}")
        self.assertLessEqual(abs(panel[0] - main[0]), 1, f"the dialog {panel} is not in line with {main}")


if __name__ == "__main__":
    unittest.main()
