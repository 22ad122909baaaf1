"""Real and broken sound servers for the end-to-end tests and the sound
benchmark.

PipeWire: pipewire, wireplumber and pipewire-pulse in a runtime folder of
their own, with a private session bus (wireplumber needs one, also as root),
a null sink as the default sink, and its monitor recorded with parec.

    with PipeWire() as server, server.record() as recording:
        ... program started with env=server.env() ...
        wait_until(lambda: recording.loud_from(0) is not None, "a sound")

WedgedServer: a Unix socket that takes every connection and never answers,
as pipewire-pulse does when it is stopped; given as PULSE_SERVER it holds
SDL's pulseaudio driver for about 30 s.
"""

import array
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from x11session import STEP_TIMEOUT, stop_process, wait_until

RECORD_RATE = 48000  # PipeWire's own rate: the monitor is recorded without resampling
SINK = "nullsink"
LOUD = 2000  # a sample of the test tones, never of silence


class Recording:
    """The sink's monitor as mono 16-bit samples at RECORD_RATE, and when each
    sample arrived (time.monotonic)."""

    def __init__(self, env, latency_ms):
        self._process = subprocess.Popen(
            ["parec", "-d", SINK + ".monitor", "--raw", "--format=s16le",
             f"--rate={RECORD_RATE}", "--channels=1", f"--latency-msec={latency_ms}"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self._lock = threading.Lock()
        self._data = bytearray()
        self._arrivals = []  # (sample count after a read, when that read returned)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        fd = self._process.stdout.fileno()
        while True:
            chunk = os.read(fd, 65536)
            now = time.monotonic()
            if not chunk:
                return
            with self._lock:
                self._data += chunk
                self._arrivals.append((len(self._data) // 2, now))

    def __enter__(self):
        wait_until(lambda: self.samples_count() > 0, "parec to record")
        return self

    def __exit__(self, *exc):
        stop_process(self._process)
        self._reader.join(timeout=STEP_TIMEOUT)

    def samples_count(self):
        with self._lock:
            return len(self._data) // 2

    def samples(self, start=0, end=None):
        with self._lock:
            data = bytes(self._data[start * 2:None if end is None else end * 2])
        values = array.array("h")
        values.frombytes(data[:len(data) - len(data) % 2])
        if sys.byteorder != "little":
            values.byteswap()
        return values

    def loud_from(self, start):
        """The first sample at or after start louder than LOUD, or None."""
        for index, value in enumerate(self.samples(start)):
            if abs(value) >= LOUD:
                return start + index
        return None

    def quiet_after(self, start, frames):
        """The first sample after start that begins frames of silence, or None."""
        run = 0
        for index, value in enumerate(self.samples(start)):
            run = run + 1 if abs(value) < LOUD // 4 else 0
            if run == frames:
                return start + index - frames + 1
        return None

    def arrival(self, sample):
        """When sample reached the recorder: the time of the read that brought
        it, less the samples that came after it in that read."""
        with self._lock:
            for count, when in self._arrivals:
                if count > sample:
                    return when - (count - 1 - sample) / RECORD_RATE
        return None

    def frequency(self, start, end):
        """The tone's frequency from its zero crossings, counted only within
        sound: a dropout on a busy machine (a run of silence) is left out."""
        crossings = duration = quiet = 0
        last = None  # (index, sign) of the last loud sample within sound
        for index, value in enumerate(self.samples(start, end)):
            if abs(value) < LOUD // 8:
                quiet += 1
                if quiet > 30:
                    last = None
                continue
            quiet = 0
            sign = value > 0
            if last is not None:
                duration += index - last[0]
                crossings += sign != last[1]
            last = (index, sign)
        return crossings * RECORD_RATE / (2 * duration) if duration else None


class PipeWire:
    """A private PipeWire server with a null sink, started and ended here."""

    def __init__(self):
        self.folder = None
        self._processes = []

    def env(self, extra=None):
        return {"XDG_RUNTIME_DIR": self.runtime, "DBUS_SESSION_BUS_ADDRESS": self.bus,
                "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
                "XDG_STATE_HOME": os.path.join(self.folder, "state"),
                "PULSE_SERVER": "unix:" + os.path.join(self.runtime, "pulse", "native"),
                **(extra or {})}

    def _environ(self):
        return {**os.environ, **self.env()}

    def _start(self, *command):
        process = subprocess.Popen(list(command), env=self._environ(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self._processes.append(process)
        return process

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self._environ(), capture_output=True,
                              text=True, timeout=STEP_TIMEOUT)

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-pipewire-")
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        self.bus = "unix:path=" + os.path.join(self.runtime, "bus")
        try:
            self._start("dbus-daemon", "--session", "--nofork", "--address=" + self.bus)
            wait_until(lambda: os.path.exists(os.path.join(self.runtime, "bus")), "the session bus")
            self._start("pipewire")
            wait_until(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                       "pipewire")
            self._start("wireplumber")
            self._start("pipewire-pulse")
            wait_until(lambda: self.pactl("info").returncode == 0, "pipewire-pulse")
            if self.pactl("load-module", "module-null-sink", f"sink_name={SINK}").returncode:
                raise AssertionError("no null sink")
            # The default is kept by wireplumber, which may still be starting.
            wait_until(lambda: self.pactl("set-default-sink", SINK).returncode == 0 and
                       f"Default Sink: {SINK}" in self.pactl("info").stdout, "the default sink")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            stop_process(process)
        self._processes = []
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def record(self, latency_ms=5):
        """Records the sink; a short latency pulls the whole graph down to it,
        a few milliseconds of resolution for the benchmark."""
        return Recording(self._environ(), latency_ms)

    def force_quantum(self, frames):
        """Makes the graph run at frames a cycle (0: as the clients ask)."""
        subprocess.run(["pw-metadata", "-n", "settings", "0", "clock.force-quantum", str(frames)],
                       env=self._environ(), capture_output=True, timeout=STEP_TIMEOUT, check=True)


class WedgedServer:
    """A Unix socket in a folder of its own that takes connections and never
    answers; they stay open until the server ends."""

    def __init__(self):
        self.folder = None
        self._socket = None
        self._connections = []
        self._thread = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="pikarin-wedged-")
        self.path = os.path.join(self.folder, "native")
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.bind(self.path)
        self._socket.listen(8)
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()
        return self

    def _accept(self):
        while True:
            try:
                connection, _ = self._socket.accept()
            except OSError:
                return
            self._connections.append(connection)

    def connections(self):
        return len(self._connections)

    def env(self):
        return {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:" + self.path}

    def __exit__(self, *exc):
        self._socket.shutdown(socket.SHUT_RDWR)
        self._socket.close()
        for connection in self._connections:
            connection.close()
        shutil.rmtree(self.folder, ignore_errors=True)
