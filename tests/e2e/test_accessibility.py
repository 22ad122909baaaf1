"""What a screen reader hears, read through the AT-SPI accessibility tree: the
controls, the win dialog and Qt's own texts in the entry box's context menu;
and the window titles beside the application's display name.

Runs under Debian's own Python 3 (python3-pyatspi) inside dbus-run-session;
the module starts the accessibility bus itself."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from pikarin_case import TITLE, PikarinCase
from x11session import stop_process, wait_until

LIST = "令和8年 当選番号\r\n一等 455756\r\n三等 73\r\n".encode("cp932")
ROW = "桁をボックスに入力して下さい"

pyatspi = None
_launcher = None


def setUpModule():
    global pyatspi, _launcher
    # The bus's socket lives in the runtime folder: one of its own, so that
    # tests running side by side each have their own bus.
    os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="pikarin-a11y-")
    _launcher = subprocess.Popen([os.environ["AT_SPI_BUS_LAUNCHER"], "--launch-immediately"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def bus_is_up():
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                              Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    wait_until(bus_is_up, "the accessibility bus")
    import pyatspi as module
    pyatspi = module


def tearDownModule():
    if _launcher:
        stop_process(_launcher)
    shutil.rmtree(os.environ["XDG_RUNTIME_DIR"], ignore_errors=True)


def fresh(accessible):
    accessible.clearCache()
    return accessible


def children(accessible):
    fresh(accessible)
    return [fresh(accessible.getChildAtIndex(i)) for i in range(accessible.childCount)]


def described(accessible):
    return (accessible.getRoleName(), accessible.name)


class ScreenReaderTest(PikarinCase):
    def start_heard(self, files):
        env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        x, app, window = self.start(files, env)
        application = wait_until(lambda: self.application_of(app.pid), "the program on the bus")
        return x, app, window, application

    def application_of(self, pid):
        desktop = pyatspi.Registry.getDesktop(0)
        for application in children(desktop):
            try:
                if application.get_process_id() == pid and application.childCount:
                    return application
            except Exception:  # an application that has just left the bus
                continue
        return None

    def client_area(self, application):
        frame = children(application)[0]
        self.assertEqual(described(frame), ("frame", TITLE))
        fillers = [c for c in children(frame) if c.getRoleName() == "filler"]
        return fillers[0]

    def test_main_window_reads_in_visual_order_and_the_entry_box_says_the_prompt(self):
        x, app, window, application = self.start_heard({"pikarin.dat": LIST})
        self.assertEqual(application.name, "ピカリン")
        controls = children(self.client_area(application))
        self.assertEqual([described(c) for c in controls], [
            ("label", "題名：令和8年 当選番号"),
            ("label", "当選番号一覧"),
            ("label", "下"),
            ("label", "1"),
            ("label", ROW),
            ("text", "はがきの番号、下1桁を入力して下さい"),
        ])
        self.assertEqual(controls[1].description, "一等 455756\n三等 73\n")
        self.assertTrue(controls[5].getState().contains(pyatspi.STATE_FOCUSED))

        x.type_text("65")  # two digits of 455756: the third is next
        area = self.client_area(application)
        wait_until(lambda: children(area)[5].name == "はがきの番号、下3桁を入力して下さい",
                   "the entry box to say 下3桁")
        self.assertEqual("".join(c.name for c in children(area)[2:5]), "下3" + ROW)

    def test_win_dialog_is_an_alert_named_after_the_win_with_the_prize(self):
        x, app, window, application = self.start_heard({"pikarin.dat": LIST})
        self.win(x, app, "37")
        alert = wait_until(
            lambda: next((c for c in children(application) if c.getRoleName() == "alert"), None),
            "an alert")
        self.assertEqual((alert.name, alert.description), ("大当たり", "三等"))
        self.assertTrue(alert.getState().contains(pyatspi.STATE_SHOWING))
        inside = [described(c) for area in children(alert) for c in children(area)]
        self.assertEqual(inside, [("label", "大当たり"), ("label", "三等"), ("push button", "OK")])


class QtTextsTest(PikarinCase):
    """Qt's own texts, such as the entry box's context menu, are Japanese
    like the rest of the program, whatever the session's locale."""

    MENU = ["元に戻す", "やり直す", "切り取り", "コピー", "貼り付け", "削除", "すべてを選択"]

    def context_menu(self, env):
        x, app, window = self.start({"pikarin.dat": LIST},
                                    {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **env})
        application = wait_until(lambda: ScreenReaderTest.application_of(self, app.pid),
                                 "the program on the bus")
        box = next(c for c in children(ScreenReaderTest.client_area(self, application))
                   if c.getRoleName() == "text")
        extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Qt lists no popup among the application's windows: the menu is found
        # by the event that says it shows, as a screen reader finds it.
        from gi.repository import GLib
        shown = []

        def listener(event):
            if event.detail1 and event.source.getRoleName() == "popup menu":
                shown.append(event.source)

        def menu_shown():
            while GLib.MainContext.default().iteration(False):
                pass
            return shown and shown[0]

        pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing")
        try:
            x.run("xdotool", "mousemove", str(extents.x + extents.width // 2),
                  str(extents.y + extents.height // 2), "click", "3")
            menu = wait_until(menu_shown, "the context menu")
        finally:
            pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:showing")
        items = [c.name for c in children(menu) if c.getRoleName() == "menu item"]
        x.key("Escape")
        # Each item's mnemonic, such as (U), and its shortcut after a tab left out.
        return [re.sub(r"\(.\)$", "", name.split("\t")[0]) for name in items]

    def test_context_menu_is_japanese_in_a_c_locale(self):
        self.assertEqual(self.context_menu({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}), self.MENU)

    def test_context_menu_is_japanese_in_a_japanese_locale(self):
        self.assertIn("ja_JP.utf8", subprocess.run(["locale", "-a"], capture_output=True,
                                                   text=True, check=True).stdout.split(),
                      "the ja_JP.UTF-8 locale is missing: run tools/install-deps")
        self.assertEqual(self.context_menu({"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}),
                         self.MENU)


class WindowTitleTest(PikarinCase):
    def names(self, x, window):
        """The window's _NET_WM_NAME and WM_NAME as the window manager reads them."""
        out = x.run("xprop", "-id", str(window), "-notype", "_NET_WM_NAME", "WM_NAME")
        return [line.split("=", 1)[1].strip() if "=" in line else None
                for line in out.splitlines()]  # None: "not found"

    def test_titles_stay_exactly_as_set(self):
        x, app, window = self.start({"pikarin.dat": LIST})
        self.assertEqual(self.names(x, window), ['"ピカリン"', '"ピカリン"'])

        x.key("alt+h", "a")
        about = x.wait_window("ピカリンについて", pid=app.pid)
        self.assertEqual(self.names(x, about), ['"ピカリンについて"', '"ピカリンについて"'])
        x.key("Return")
        x.wait_window_gone(about)

        x.focus(window)
        dialog = self.win(x, app, "37")
        self.assertEqual(self.names(x, dialog), [None, None])


if __name__ == "__main__":
    unittest.main()
