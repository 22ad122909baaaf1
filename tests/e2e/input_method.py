"""A real Japanese input method for end-to-end tests: fcitx5 with Mozc on a
private X server, in a D-Bus session of its own, ended when the context is left.

    with XServer() as x, InputMethod(x) as im, Program(x, files, env=im.env()) as app:
        ...focus the program's window...
        im.wait_focused()
        im.switch_on()   # Mozc in hiragana, as a Japanese user types

Mozc refuses to run as root, so as root (as in CI) fcitx5 and its bus run as
nobody, in a temporary home of their own; the bus lets any user join, so the
program, running as root, talks to the same fcitx5. Nothing is read from or
written to the machine's own fcitx5 or Mozc settings."""

import os
import pwd
import shutil
import signal
import subprocess
import tempfile

from x11session import STEP_TIMEOUT, wait_until

# Loading Mozc's dictionary takes a few seconds on a busy machine.
START_TIMEOUT = 30.0

# A bus without service files, so that nothing is ever started on demand:
# a second fcitx5 started by a call that came too early would take the name.
# <allow user="*"/> lets the program in from another uid.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# One group holding the US keyboard and Mozc: `fcitx5-remote -o` switches to Mozc.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""

# Every window starts with the input method off; the preedit shows in the box,
# as the users who met the fault saw it.
CONFIG = """[Behavior]
ActiveByDefault=False
ShareInputState=No
PreeditEnabledByDefault=True
ShowInputMethodInformation=False
"""

# No panel, tray, clipboard or notification addon: only what typing needs.
ADDONS = ["--disable", "all", "--enable", "dbus,dbusfrontend,xcb,keyboard,mozc"]

# What `fcitx5-remote` prints: no focused input context, off, on.
NO_CONTEXT, OFF, ON = "0", "1", "2"


class InputMethod:
    def __init__(self, x):
        self.x = x
        self.folder = None
        self.bus_address = None
        self._bus = None
        self._fcitx = None
        self._log = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        for tool in ("fcitx5", "fcitx5-remote", "dbus-daemon", "dbus-send"):
            if not shutil.which(tool):
                raise AssertionError(f"{tool} is missing: run tools/install-deps")
        self.folder = tempfile.mkdtemp(prefix="pikarin-im-")
        home = os.path.join(self.folder, "home")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(os.path.join(home, ".config", "fcitx5"))
        os.mkdir(runtime, 0o700)
        self._write(os.path.join(home, ".config", "fcitx5", "profile"), PROFILE)
        self._write(os.path.join(home, ".config", "fcitx5", "config"), CONFIG)
        socket = os.path.join(self.folder, "bus")
        bus_config = os.path.join(self.folder, "bus.conf")
        self._write(bus_config, BUS_CONFIG.format(socket=socket))
        self.bus_address = f"unix:path={socket}"

        as_user = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            for root, folders, files in os.walk(self.folder):
                for name in [root] + [os.path.join(root, f) for f in folders + files]:
                    os.chown(name, nobody.pw_uid, nobody.pw_gid)
            as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                       "--clear-groups"]
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(home, ".cache"),
               "XDG_RUNTIME_DIR": runtime, "DISPLAY": self.x.display,
               "DBUS_SESSION_BUS_ADDRESS": self.bus_address, "LANG": "ja_JP.UTF-8"}
        self._log = open(os.path.join(self.folder, "log"), "w+b")

        self._bus = subprocess.Popen(
            [*as_user, "dbus-daemon", "--nofork", "--config-file", bus_config],
            env=env, stdout=subprocess.DEVNULL, stderr=self._log, start_new_session=True)
        wait_until(lambda: self._alive(self._bus, "dbus-daemon") and os.path.exists(socket),
                   "the session bus")
        # fcitx5 and the Mozc server it starts share one process group, ended together.
        self._fcitx = subprocess.Popen([*as_user, "fcitx5", *ADDONS], env=env,
                                       stdout=subprocess.DEVNULL, stderr=self._log,
                                       start_new_session=True)
        wait_until(lambda: self._alive(self._fcitx, "fcitx5") and self._fcitx_on_bus(),
                   "fcitx5 on the bus", START_TIMEOUT)
        # Mozc loads a moment after fcitx5 owns its name. The keys wait for it,
        # so that they always meet Mozc ready; only fcitx5's log tells the moment.
        wait_until(lambda: self._alive(self._fcitx, "fcitx5") and
                   "Loaded addon mozc" in self.log_text(), "fcitx5 to load Mozc", START_TIMEOUT)

    @staticmethod
    def _write(path, text):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def _alive(self, process, name):
        if process.poll() is not None:
            raise AssertionError(f"{name} ended with {process.returncode}: {self.log_text()}")
        return True

    def _fcitx_on_bus(self):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.fcitx.Fcitx5"],
            env=self._client_env(), capture_output=True, text=True, timeout=STEP_TIMEOUT)
        return result.returncode == 0 and "boolean true" in result.stdout

    def __exit__(self, *exc):
        for process in (self._fcitx, self._bus):
            if process is None:
                continue
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(timeout=5)
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                pass
            # Whatever of the group outlived its leader, such as the Mozc server.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        if self._log:
            self._log.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def log_text(self):
        self._log.flush()
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def _client_env(self):
        env = dict(os.environ)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def env(self):
        """What the program needs to use this fcitx5, in a Japanese locale."""
        return {"QT_IM_MODULE": "fcitx", "XMODIFIERS": "@im=fcitx",
                "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
                "LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}

    def remote(self, *args):
        result = subprocess.run(["fcitx5-remote", *args], env=self._client_env(),
                                capture_output=True, text=True, timeout=STEP_TIMEOUT)
        if result.returncode != 0:
            raise AssertionError(f"fcitx5-remote {' '.join(args)} failed: {result.stderr}")
        return result.stdout.strip()

    def state(self):
        return self.remote()

    def wait_focused(self):
        """Waits until a window of the program has its input context focused in fcitx5."""
        wait_until(lambda: self.state() != NO_CONTEXT, "an input context of the program in focus")

    def switch_on(self):
        self.remote("-o")
        wait_until(lambda: self.state() == ON, "the input method to switch on")

    def switch_off(self):
        self.remote("-c")
        wait_until(lambda: self.state() == OFF, "the input method to switch off")
