"""The desktop notification of a list with records that never win, on a
session bus of the test's own: dunst as the notification server on the test's
Xvfb, every message on the bus read by dbus-monitor. A bad list is told once,
with the count and the action that opens the check window; a clean list never;
a bus without a notification server, no bus at all, and a bus that stops
answering as the notice begins cost the window nothing."""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import unittest

from pikarin_case import TITLE, PikarinCase, program
from x11session import STEP_TIMEOUT, XServer, stop_process, wait_until

NOTIFICATIONS = "org.freedesktop.Notifications"
CHECK_WINDOW = "当選番号一覧の確認"
ACTION_LABEL = "当選番号一覧を確かめる"

# Two entries never win (a full-width blank, full-width digits); 三等 56 wins,
# so typing 6 then 5 shows the win dialog.
BAD_LIST = "当選番号\r\n三等 56\r\n三等　84\r\n三等 ８４\r\n".encode("cp932")
CLEAN_LIST = "当選番号\r\n一等 123478\r\n三等 56\r\n".encode("cp932")

# Only what the tests start is on the bus: no service is started on demand,
# so no notification server comes unless a test starts one.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Message:
    """One message as dbus-monitor prints it: its first line and its arguments."""

    HEADER = re.compile(r"^(method call|method return|signal|error) .*?sender=(\S+)")

    def __init__(self, header, arguments):
        match = self.HEADER.match(header)
        self.kind, self.sender = (match.group(1), match.group(2)) if match else ("", "")
        fields = dict(re.findall(r"(\w+)=([^ ;]+)", header))
        self.member = fields.get("member", "")
        self.interface = fields.get("interface", "")
        self.error = fields.get("error_name", "")
        self.strings = re.findall(r'^\s+string "(.*)"$', arguments, re.MULTILINE)
        self.header = header

    def __repr__(self):
        return self.header


class SessionBus:
    """A private dbus-daemon and a dbus-monitor that has read every message
    since before any client of the test came."""

    def __init__(self):
        self.folder = None
        self._processes = []
        self._lines = []
        self._lock = threading.Lock()

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-bus-")
        self.socket = os.path.join(self.folder, "bus")
        self.address = "unix:path=" + self.socket
        config = os.path.join(self.folder, "bus.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(BUS_CONFIG.format(socket=self.socket))
        try:
            self._start("dbus-daemon", "--nofork", "--config-file=" + config)
            wait_until(lambda: os.path.exists(self.socket), "the session bus")
            monitor = self._start("dbus-monitor", stdout=subprocess.PIPE)
            threading.Thread(target=self._read, args=(monitor.stdout,), daemon=True).start()
            # It gives up its own name once it has become a monitor.
            wait_until(lambda: any(m.member == "NameLost" for m in self.messages()),
                       "dbus-monitor to watch the bus")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            stop_process(process)
            if process.stdout:
                process.stdout.close()
        self._processes = []
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def env(self, extra=None):
        return {**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.address, **(extra or {})}

    def _start(self, *command, stdout=subprocess.DEVNULL, env=None):
        process = subprocess.Popen(list(command), env=env or self.env(), stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self._processes.append(process)
        return process

    def _read(self, stream):
        for line in stream:
            with self._lock:
                self._lines.append(line.decode(errors="replace").rstrip("\n"))

    def messages(self):
        with self._lock:
            lines = list(self._lines)
        messages, header, arguments = [], None, []
        for line in lines + [""]:
            if line and line[0].isspace():
                arguments.append(line)
                continue
            if header is not None:
                messages.append(Message(header, "\n".join(arguments)))
            header, arguments = line, []
        return messages

    def names(self):
        """The unique names that have connected and those that have left, so far."""
        joined, left = set(), set()
        for m in self.messages():
            if m.member == "NameOwnerChanged" and len(m.strings) == 3 and m.strings[0][:1] == ":":
                (joined if m.strings[2] else left).add(m.strings[0])
        return joined, left

    def wait_all_gone(self, since, what):
        """Waits until every client that connected after names() gave since has
        left the bus: after that, none of them sends anything more."""
        before = since[0]
        wait_until(lambda: (lambda j, l: j - before <= l)(*self.names()), what)

    def notify_calls(self):
        return [m for m in self.messages() if m.kind == "method call" and m.member == "Notify"]

    def has_owner(self, name):
        result = subprocess.run(
            ["dbus-send", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env(), capture_output=True, text=True, timeout=STEP_TIMEOUT)
        return "boolean true" in result.stdout

    def start_dunst(self, x):
        """dunst on x, with its default settings; started by the test, not by the bus."""
        config = os.path.join(self.folder, "config")
        os.makedirs(config, exist_ok=True)
        self._start("dunst", env=self.env({"DISPLAY": x.display, "XDG_CONFIG_HOME": config}))
        wait_until(lambda: self.has_owner(NOTIFICATIONS), "dunst on the bus")

    def dunstctl(self, *args):
        return subprocess.run(["dunstctl", *args], env=self.env(), capture_output=True, text=True,
                              timeout=STEP_TIMEOUT, check=True).stdout.strip()


class WedgingProxy:
    """A socket that passes every connection on to the bus, until a client
    first names the notification service on it: from then on that connection
    passes nothing either way and never closes, as if the bus had stopped
    answering. Later connections (SDL's, for one) pass on as before.

    A bus that never answers from the start is no case here: Qt's accessibility
    bridge connects to it on the window's thread before the first paint, and
    the window never shows."""

    MARK = NOTIFICATIONS.encode()

    def __init__(self, bus):
        self._bus = bus
        self.folder = None
        self._listener = None
        self._sockets = []
        self.wedged = threading.Event()  # set once any connection has wedged

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-proxy-")
        self.path = os.path.join(self.folder, "bus")
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(self.path)
        self._listener.listen(8)
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self._listener.close()
        for s in self._sockets:
            s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.path}

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self._bus.socket)
            self._sockets += [client, upstream]
            stopped = threading.Event()
            for source, target, watch in ((client, upstream, True), (upstream, client, False)):
                threading.Thread(target=self._pump, args=(source, target, watch, stopped),
                                 daemon=True).start()

    def _pump(self, source, target, watch, stopped):
        tail = b""
        while not stopped.is_set():
            try:
                data = source.recv(65536)
            except OSError:
                return
            if not data:
                return
            if watch and self.MARK in tail + data:
                stopped.set()
                self.wedged.set()
                return
            tail = data[-len(self.MARK):]
            if stopped.is_set():
                return
            try:
                target.sendall(data)
            except OSError:
                return


class NotificationTest(PikarinCase):
    def exit_by_the_menu(self, x, window, app):
        x.focus(window)
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)

    def test_a_bad_list_is_told_once_and_its_action_opens_the_check_window(self):
        bus = self.enterContext(SessionBus())
        x = self.enterContext(XServer())
        bus.start_dunst(x)
        since = bus.names()
        app = self.enterContext(program(x, {"pikarin.dat": BAD_LIST},
                                        {"DBUS_SESSION_BUS_ADDRESS": bus.address}))
        window = self.main_window(x, app)

        notify = wait_until(bus.notify_calls, "the notification")[0]
        app_name, icon, summary, body, *actions = notify.strings
        self.assertEqual((app_name, summary), (TITLE, "当選番号の一覧に誤りがあります"))
        self.assertIn("正しく当たらない記録が 2 件あります", body)
        self.assertIn("default", actions)
        self.assertEqual(actions[actions.index("default") + 1], ACTION_LABEL)
        wait_until(lambda: bus.dunstctl("count", "displayed") == "1", "dunst to show it")

        bus.dunstctl("action", "0")
        check = x.wait_window(CHECK_WINDOW)
        check_pid = int(x.run("xdotool", "getwindowpid", str(check)))
        with open(f"/proc/{check_pid}/cmdline", "rb") as f:
            arguments = f.read().split(b"\0")
        self.assertIn(b"--check-window", arguments)
        self.assertIn(os.path.realpath(app.folder).encode(), arguments)
        x.focus(check)
        x.key("Return")
        x.wait_window_gone(check)

        self.exit_by_the_menu(x, window, app)
        bus.wait_all_gone(since, "the program to leave the bus")
        self.assertEqual(len(bus.notify_calls()), 1)

    def test_a_clean_list_is_not_told(self):
        bus = self.enterContext(SessionBus())
        x = self.enterContext(XServer())
        bus.start_dunst(x)
        since = bus.names()
        app = self.enterContext(program(x, {"pikarin.dat": CLEAN_LIST},
                                        {"DBUS_SESSION_BUS_ADDRESS": bus.address}))
        window = self.main_window(x, app)
        before = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, before, "the counter after a digit")
        self.exit_by_the_menu(x, window, app)
        bus.wait_all_gone(since, "the program to leave the bus")
        self.assertEqual(bus.notify_calls(), [])
        self.assertEqual(bus.dunstctl("count", "history"), "0")

    def win_and_exit(self, x, app, window):
        """The window as usual: 6 then 5 wins 三等, Enter closes the dialog, and
        Exit ends the program."""
        dialog = self.win(x, app, "65")
        self.close_with_enter(x, window, dialog)
        self.assertEqual(x.find_windows(TITLE, pid=app.pid), [window], "an error box")
        self.exit_by_the_menu(x, window, app)

    def test_no_notification_server_and_no_bus_cost_nothing(self):
        bus = self.enterContext(SessionBus())
        with self.subTest("a bus without a notification server"):
            since = bus.names()
            x, app, window = self.start(
                {"pikarin.dat": BAD_LIST}, {"DBUS_SESSION_BUS_ADDRESS": bus.address})
            wait_until(bus.notify_calls, "the notification asked for")
            wait_until(lambda: any(m.kind == "error" and "ServiceUnknown" in m.error
                                   for m in bus.messages()), "the bus to answer")
            self.win_and_exit(x, app, window)
            self.assertNotIn("DBus", app.stderr_text())
            bus.wait_all_gone(since, "the program to leave the bus")
            self.assertEqual(len(bus.notify_calls()), 1)
        with self.subTest("no bus"):
            x, app, window = self.start(
                {"pikarin.dat": BAD_LIST},
                {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(bus.folder, "none")})
            self.win_and_exit(x, app, window)

    def test_a_bus_that_stops_answering_as_the_notice_begins_holds_nothing(self):
        bus = self.enterContext(SessionBus())
        proxy = self.enterContext(WedgingProxy(bus))
        x, app, window = self.start({"pikarin.dat": BAD_LIST}, proxy.env())
        wait_until(proxy.wedged.is_set, "the notice to reach the bus")
        self.win_and_exit(x, app, window)


if __name__ == "__main__":
    unittest.main()
