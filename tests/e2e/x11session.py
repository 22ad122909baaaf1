"""End-to-end helpers: a private Xvfb, the program in a temporary working
folder, and the user's side of X (windows by name, keys, clipboard, pixels).

Every wait has a deadline, and XServer and Program always kill what they
started, so a failing test never hangs or leaves a process behind.

    with XServer() as x, Program(x, files={"pikarin.dat": data}) as app:
        window = x.wait_window("ピカリン", pid=app.pid)
        x.type_text("6")
        print(x.clipboard())
"""

import os
import random
import re
import select
import shutil
import subprocess
import tempfile
import time

STEP_TIMEOUT = 10.0  # seconds for any one command or wait


def program_path():
    return os.environ["PIKARIN_EXE"]


def grab_tool_path():
    return os.environ["PIKARIN_WINDOW_GRAB"]


def bell_listener_path():
    return os.environ["PIKARIN_BELL_LISTENER"]


def wait_until(condition, what, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls condition() until it returns a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def stop_process(process, timeout=5):
    """Ends a process started by a test: asked first, killed if it lingers."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _free_display_numbers(tries=20):
    """Display numbers that no X server of this machine uses, in random order.

    Servers of other containers are invisible to the lock files of /tmp but
    share the abstract sockets, which X clients try first, so both are checked.
    """
    try:
        with open("/proc/net/unix", encoding="utf-8", errors="replace") as f:
            used = {int(m) for m in re.findall(r"/tmp/\.X11-unix/X(\d+)", f.read())}
    except OSError:
        used = set()
    candidates = [n for n in range(100, 1000)
                  if n not in used and not os.path.exists(f"/tmp/.X{n}-lock")]
    return random.sample(candidates, min(tries, len(candidates)))


def _read_line(fd, timeout):
    """One line from a pipe, read to its end: Xvfb fails when the pipe closes before its newline."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            break
        data += chunk
    return data.decode(errors="replace").strip()


class BellListener:
    """Counts the bells of an X server (XkbBellNotify), heard from the moment it is entered."""

    def __init__(self, x):
        self._x = x
        self._process = None
        self._heard = b""

    def __enter__(self):
        self._process = subprocess.Popen([bell_listener_path()], env=self._x.env(),
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if _read_line(self._process.stdout.fileno(), STEP_TIMEOUT) != "ready":
            self.__exit__()
            raise RuntimeError("the bell listener did not start")
        os.set_blocking(self._process.stdout.fileno(), False)
        return self

    def __exit__(self, *exc):
        if self._process.poll() is None:
            self._process.kill()
        self._process.wait()
        self._process.stdout.close()

    def bells(self):
        """How many bells were heard so far."""
        try:
            self._heard += os.read(self._process.stdout.fileno(), 4096) or b""
        except BlockingIOError:
            pass
        return self._heard.count(b"bell\n")


class XServer:
    """A private Xvfb on a display number that nothing else uses."""

    def __init__(self, width=1024, height=768):
        self.width, self.height = width, height
        self.display = None
        self._process = None

    def __enter__(self):
        for display in _free_display_numbers():
            if self._try_start(display):
                return self
        raise RuntimeError("Xvfb did not start")

    def _try_start(self, number):
        read_end, write_end = os.pipe()
        try:
            self._process = subprocess.Popen(
                ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            if _read_line(read_end, STEP_TIMEOUT) == str(number):
                self.display = f":{number}"
                return True
            self._stop()
            return False
        except BaseException:
            self._stop()
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def __exit__(self, *exc):
        self._stop()

    def _stop(self):
        if self._process:
            stop_process(self._process)

    def env(self, extra=None):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8"})
        env.update(extra or {})
        return env

    def run(self, *args, check=True):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(list(args), env=self.env(), capture_output=True,
                                timeout=STEP_TIMEOUT, check=False)
        if check and result.returncode != 0:
            raise AssertionError(f"{args[0]} failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    # Windows

    def find_windows(self, name, pid=None):
        """Visible windows whose whole name is name, optionally of one process."""
        args = ["xdotool", "search", "--all", "--onlyvisible"]
        if pid is not None:
            args += ["--pid", str(pid)]
        args += ["--name", "^" + name + "$"]
        return [int(w) for w in self.run(*args, check=False).split()]

    def wait_window(self, name, pid=None, timeout=STEP_TIMEOUT):
        try:
            windows = wait_until(lambda: self.find_windows(name, pid),
                                 f"a window named {name!r}", timeout)
        except AssertionError as error:
            raise AssertionError(f"{error}; windows: {self.describe_windows()}") from None
        return windows[0]

    def describe_windows(self):
        """Every named window with its process and whether it is shown, for failure reports."""
        described = []
        for window in self.run("xdotool", "search", "--name", ".", check=False).split():
            name = self.run("xdotool", "getwindowname", window, check=False).strip()
            pid = self.run("xdotool", "getwindowpid", window, check=False).strip()
            shown = "shown" if self.is_viewable(int(window)) else "hidden"
            described.append(f"{window} {name!r} pid {pid or '?'} {shown}")
        return "; ".join(described) or "none"

    def wait_window_gone(self, window, timeout=STEP_TIMEOUT):
        wait_until(lambda: not self.is_viewable(window), f"window {window} to close", timeout)

    def is_viewable(self, window):
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env(),
                                capture_output=True, timeout=STEP_TIMEOUT)
        return result.returncode == 0 and b"IsViewable" in result.stdout

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window)).rstrip("\n")

    def window_geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        fields = {}
        for line in self.run("xwininfo", "-id", str(window)).splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def focus(self, window):
        self.run("xdotool", "windowfocus", str(window))

    # Input

    def key(self, *keys):
        """Presses key combinations one after the other, such as "alt+h", "a", "Return"."""
        self.run("xdotool", "key", "--delay", "60", *keys)

    def type_text(self, text):
        self.run("xdotool", "type", "--delay", "60", text)

    # Output

    def clipboard(self):
        """The text on the CLIPBOARD selection, "" when it holds none."""
        return self.run("xclip", "-o", "-selection", "clipboard", check=False)

    def set_clipboard(self, text):
        """Puts text on the CLIPBOARD selection, served by xclip until another client takes it."""
        # xclip serves from a child that keeps its output open, so none is captured.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(),
                       env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=STEP_TIMEOUT, check=True)
        wait_until(lambda: self.clipboard() == text, "xclip to hold the clipboard")

    def pixel_hash(self, window, x, y, width, height):
        """A hash of a rectangle of the window; negative x or y count from its right or bottom."""
        return self.run(grab_tool_path(), hex(window), "hash",
                        str(x), str(y), str(width), str(height)).strip()

    def save_png(self, window, path):
        self.run(grab_tool_path(), hex(window), "png", str(path))

    def ink(self, source, x, y, width, height):
        """The left, top, right and bottom of the pixels darker than mid grey in
        a rectangle of a window or of a saved PNG file, or None when there are none."""
        source = hex(source) if isinstance(source, int) else str(source)
        found = self.run(grab_tool_path(), source, "ink", str(x), str(y), str(width),
                         str(height)).split()
        return None if found == ["none"] else [int(v) for v in found]


class Program:
    """The built program, started in a fresh working folder holding files
    (name -> bytes), with extra environment variables and arguments.

    The XDG data folders point into the working folder, where nothing is,
    unless env names them: no list installed on the machine is ever found."""

    def __init__(self, x, files=None, env=None, exe=None, args=()):
        self.x = x
        self.files = files or {}
        self.extra_env = env or {}
        self.exe = exe or program_path()
        self.args = list(args)
        self.folder = None
        self._process = None
        self._stderr = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-e2e-")
        try:
            for name, data in self.files.items():
                with open(os.path.join(self.folder, name), "wb") as f:
                    f.write(data)
            self._stderr = open(os.path.join(self.folder, ".stderr"), "w+b")
            env = {"XDG_DATA_HOME": os.path.join(self.folder, ".no-data-home"),
                   "XDG_DATA_DIRS": os.path.join(self.folder, ".no-data-dirs"),
                   **self.extra_env}
            self._process = subprocess.Popen([self.exe, *self.args], cwd=self.folder,
                                             env=self.x.env(env),
                                             stdout=subprocess.DEVNULL, stderr=self._stderr)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self._process and self._process.poll() is None:
            self._process.kill()
            self._process.wait()
        if self._stderr:
            self._stderr.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    @property
    def pid(self):
        return self._process.pid

    def running(self):
        return self._process.poll() is None

    def send_signal(self, number):
        self._process.send_signal(number)

    def wait_exit(self, timeout=STEP_TIMEOUT):
        """The exit status; fails when the program is still running at the deadline."""
        try:
            return self._process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end") from None

    def stderr_text(self):
        self._stderr.flush()
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")
