"""Real desktops for the end-to-end tests, each started on an XServer of the
test and ended by it, pass or fail:

    with XServer() as x, Openbox(x):          # a window manager on x
    with XServer() as x, LateWindowManager(x, "asked", 200, [1, 1, 21, 4]):
        ...
    with XServer() as x, Weston(x) as w:      # a Wayland compositor in a window of x
        Program(x, env=w.client_env()) ...
    with XServer() as x, Mutter(x) as m:      # GNOME's compositor, the same way

Weston and mutter run nested in the Xvfb, so keys typed with xdotool reach
them, and each output is a window of the Xvfb whose pixels the window grab
tool reads."""

import os
import shutil
import subprocess
import tempfile
import time

from x11session import grab_tool_path, stop_process, wait_until

# A small openbox setup: one desktop, a theme the package ships, new windows
# focused, Alt+F4 closes a window; everything else as openbox's defaults.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
</openbox_config>
"""

# No panel, no animation and no on-screen keyboard (which shows for an entry
# box), so the output shows only the windows, each at once; a background no
# window uses.
WESTON_INI = """[core]
shell=desktop-shell.so
idle-time=0

[input-method]
path=

[shell]
panel-position=none
background-color=0xff2050a0
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""

# The background colour above, as the grab tool reads it.
WESTON_BACKGROUND = (0x20, 0x50, 0xa0)


class _Started:
    """A process of the test, killed when the context ends; its output kept
    in a file for failure reports."""

    def __init__(self):
        self.folder = None
        self._process = None
        self._log = None

    def _start(self, args, env):
        self._log = open(os.path.join(self.folder, "log"), "w+b")
        self._process = subprocess.Popen(args, env=env, stdout=self._log, stderr=subprocess.STDOUT)

    def log(self):
        self._log.flush()
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def _wait(self, condition, what):
        def ready():
            if self._process.poll() is not None:
                raise AssertionError(f"{what}: it ended ({self._process.returncode}): {self.log()}")
            return condition()
        try:
            return wait_until(ready, what)
        except AssertionError as error:
            raise AssertionError(f"{error}\n{self.log()}") from None

    def __exit__(self, *exc):
        if self._process:
            stop_process(self._process)
        if self._log:
            self._log.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)


class Openbox(_Started):
    """Openbox managing the windows of an XServer."""

    def __init__(self, x):
        super().__init__()
        self.x = x

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-openbox-")
        try:
            rc = os.path.join(self.folder, "rc.xml")
            with open(rc, "w", encoding="utf-8") as f:
                f.write(OPENBOX_RC)
            env = self.x.env({"HOME": self.folder,
                              "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
                              "XDG_CACHE_HOME": os.path.join(self.folder, "cache")})
            self._start(["openbox", "--config-file", rc, "--sm-disable"], env)
            self._wait(self._manages, "openbox to manage the screen")
        except BaseException:
            self.__exit__()
            raise
        return self

    def _manages(self):
        # The check window is the last thing openbox sets up before it manages.
        return "window id #" in self.x.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                           check=False)

    def frame_extents(self, window):
        """The frame around a managed window, [left, right, top, bottom];
        None while openbox has not said."""
        out = self.x.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        _, _, values = out.partition("=")
        return [int(v) for v in values.split(",")] if values.strip() else None

    def frame_geometry(self, window):
        """(x, y, width, height) of a managed window with its frame; None
        while openbox has not said how wide the frame is."""
        extents = self.frame_extents(window)
        if extents is None:
            return None
        left, top, width, height = self.x.window_geometry(window)
        f_left, f_right, f_top, f_bottom = extents
        return (left - f_left, top - f_top, width + f_left + f_right, height + f_top + f_bottom)


class LateWindowManager(_Started):
    """A window manager that tells the frame it would draw only delay_ms
    after it is asked for it (when="asked"), or, taking no such request as
    KWin on XWayland, after the window is mapped (when="mapped"). It draws
    none: each window stands exactly where the program put its client area."""

    def __init__(self, x, when, delay_ms, extents):
        super().__init__()
        self.x = x
        self.when = when
        self.delay_ms = delay_ms
        self.extents = extents  # left, right, top, bottom

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-late-wm-")
        try:
            self._start([os.environ["PIKARIN_LATE_WINDOW_MANAGER"], self.when, str(self.delay_ms),
                         *(str(v) for v in self.extents)], self.x.env())
            self._wait(lambda: "ready" in self.log(), "the late window manager to manage")
        except BaseException:
            self.__exit__()
            raise
        return self

    def moves(self):
        """The moves it made so far, (window, x, y) each, in order."""
        return [tuple(int(v) for v in line.split()[1:]) for line in self.log().splitlines()
                if line.startswith("configure ")]


class _Nested(_Started):
    """A Wayland compositor whose output is a window of an XServer, on a
    private socket in a private runtime folder. Key events reach it from the
    XServer once its window has the keyboard focus (focus())."""

    def __init__(self, x):
        super().__init__()
        self.x = x
        self.socket = None
        self.window = None

    def client_env(self):
        """What a Wayland client of this compositor needs besides x.env()."""
        return {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": self.socket,
                "XDG_RUNTIME_DIR": self.folder}

    def focus(self):
        """Gives the compositor's window the X keyboard focus, under the pointer."""
        self.x.run("xdotool", "mousemove", "--window", str(self.window), "1", "1")
        self.x.focus(self.window)

    def click(self, px, py):
        """A click of the left button at a point of the output."""
        self.x.run("xdotool", "mousemove", "--window", str(self.window), str(px), str(py),
                   "click", "1")

    def grab(self):
        """The output as it shows now."""
        path = os.path.join(self.folder, "grab.ppm")
        self.x.run(grab_tool_path(), hex(self.window), "ppm", path)
        return Image(path)

    def _output_windows(self, title):
        # Neither compositor sets _NET_WM_PID, and xdotool does not find them by name.
        tree = self.x.run("xwininfo", "-root", "-children", check=False)
        return [int(line.split()[0], 16) for line in tree.splitlines()
                if f'"{title}' in line and line.strip().startswith("0x")]


class Mutter(_Nested):
    """GNOME's compositor, mutter, in a window of an XServer, on a session bus
    of its own and without Xwayland (which would take displays :0 and :1)."""

    def __init__(self, x):
        super().__init__(x)
        self._bus = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-mutter-")
        try:
            os.chmod(self.folder, 0o700)
            bus = os.path.join(self.folder, "bus")
            self._bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(bus), "the session bus")
            self.socket = f"pikarin-{os.getpid()}-{time.monotonic_ns()}"
            self._start(["mutter", "--nested", "--wayland", "--no-x11",
                         f"--wayland-display={self.socket}"],
                        self.x.env({"XDG_RUNTIME_DIR": self.folder,
                                    "DBUS_SESSION_BUS_ADDRESS": f"unix:path={bus}",
                                    "HOME": self.folder,
                                    "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
                                    "MUTTER_DEBUG_DUMMY_MODE_SPECS":
                                        f"{self.x.width}x{self.x.height}"}))
            self._wait(lambda: os.path.exists(os.path.join(self.folder, self.socket)),
                       "mutter's socket")
            self.window = self._wait(lambda: self._output_windows("mutter"),
                                     "mutter's window")[0]
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        super().__exit__(*exc)
        if self._bus:
            stop_process(self._bus)


class Weston(_Nested):
    """Weston's desktop shell in a window of an XServer."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-weston-")
        try:
            os.chmod(self.folder, 0o700)
            ini = os.path.join(self.folder, "weston.ini")
            with open(ini, "w", encoding="utf-8") as f:
                f.write(WESTON_INI)
            self.socket = f"pikarin-{os.getpid()}-{time.monotonic_ns()}"
            self._start(["weston", "--backend=x11-backend.so", "--use-pixman",
                         f"--width={self.x.width}", f"--height={self.x.height}",
                         f"--socket={self.socket}", f"--config={ini}"],
                        self.x.env({"XDG_RUNTIME_DIR": self.folder}))
            self._wait(lambda: os.path.exists(os.path.join(self.folder, self.socket)),
                       "weston's socket")
            self.window = self._wait(self._output_window, "weston's window")[0]
            # The desktop shell has drawn when the background fills the
            # output; the pointer, drawn by weston, stands in its middle.
            self._wait(self._background_shows, "weston's background")
        except BaseException:
            self.__exit__()
            raise
        return self

    def _background_shows(self):
        image = self.grab()
        return all(image.pixel(image.width * i // 4, image.height * j // 4) == WESTON_BACKGROUND
                   for i in (1, 3) for j in (1, 3))

    def _output_window(self):
        return self._output_windows("Weston Compositor")


class Image:
    """Pixels of a grab, (red, green, blue) each."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        # Binary PPM as Qt writes it: "P6\n<width> <height>\n255\n" and the pixels.
        magic, size, depth, self._pixels = data.split(b"\n", 3)
        if magic != b"P6" or depth != b"255":
            raise ValueError(f"{path} is no 8-bit binary PPM file")
        self.width, self.height = (int(v) for v in size.split())

    def pixel(self, px, py):
        at = 3 * (py * self.width + px)
        return tuple(self._pixels[at:at + 3])

    def row(self, py, left=0, right=None):
        """The pixels of a row from left up to right (excluded)."""
        right = self.width if right is None else right
        return [self.pixel(px, py) for px in range(left, right)]
