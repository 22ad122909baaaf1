"""Sound on a real sound server and on a broken one: a miss and a prize heard
at a PipeWire null sink through both of SDL's drivers, no stream held while
the program is idle, every way of ending at once, a wedged server (its
socket takes the connection and never answers) that never holds the window
nor the program's end, and a machine without a sound card whose ALSA
messages stay off the terminal."""

import io
import math
import os
import re
import signal
import struct
import unittest
import wave

from desktops import Openbox
from pikarin_case import TITLE, PikarinCase, program
from soundserver import RECORD_RATE, PipeWire, WedgedServer
from x11session import XServer, wait_until

# 6 then 5 wins 三等; 9 is no entry's last digit, so it is a miss.
LIST = "当選番号\r\n三等 56\r\n".encode("cp932")
MISS_HZ = 1000
PRIZE_HZ = 440


def tone_wav(frequency, seconds, rate=44100):
    """A loud sine in the device's format."""
    frames = bytearray()
    for i in range(int(rate * seconds)):
        value = int(12000 * math.sin(2 * math.pi * frequency * i / rate))
        frames += struct.pack("<hh", value, value)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    return out.getvalue()


FILES = {"pikarin.dat": LIST, "chi.wav": tone_wav(MISS_HZ, 0.3),
         "santou.wav": tone_wav(PRIZE_HZ, 0.5)}
DRIVERS = ("pulseaudio", "pipewire")


def mapped(app, library):
    with open(f"/proc/{app.pid}/maps", encoding="utf-8", errors="replace") as f:
        return library in f.read()


def blocks(listing):
    """pactl's listing, one text per object, keyed by its number."""
    return {int(number): text for number, text in
            re.findall(r"^\S.*#(\d+)\n((?:[ \t].*\n?|\n)*)", listing, re.MULTILINE)}


def streams_of(server, app):
    """The program's playback streams at the server, as the desktop's sound
    panel shows them. SDL's pipewire driver names the process only on its
    client, the pulseaudio one on the stream too."""
    ours = f'application.process.id = "{app.pid}"'
    clients = {number for number, text in blocks(server.pactl("list", "clients").stdout).items()
               if ours in text}
    return [number for number, text in blocks(server.pactl("list", "sink-inputs").stdout).items()
            if ours in text or any(f"Client: {client}\n" in text for client in clients)]


def assert_no_sanitizer_report(case, app):
    case.assertNotIn("Sanitizer", app.stderr_text())


class SinkCase(PikarinCase):
    """What the tests on the real server share; it holds no test itself."""

    def assert_tone(self, recording, start, end, frequency, what):
        """The sound is the file's tone; a dropout on a busy machine may cut
        it, never change its pitch."""
        heard = recording.frequency(start, end)
        self.assertIsNotNone(heard, what)
        self.assertLess(abs(heard - frequency), frequency * 0.2, f"{what}: {heard:.0f} Hz")

    def heard(self, recording, after, what):
        """The next sound at the sink after sample after: where it starts and ends."""
        start = wait_until(lambda: recording.loud_from(after), what)
        end = wait_until(lambda: recording.quiet_after(start, RECORD_RATE // 10), f"{what} to end")
        return start, end


class PipeWireTest(SinkCase):
    def test_a_miss_and_then_a_prize_are_heard_at_the_sink(self):
        server = self.enterContext(PipeWire())
        recording = self.enterContext(server.record(latency_ms=30))
        for driver in ("pulseaudio", "pipewire"):
            with self.subTest(driver=driver):
                env = server.env({"SDL_AUDIODRIVER": driver})
                x, app, window = self.start(FILES, env)
                x.type_text("9")
                start, end = self.heard(recording, recording.samples_count(), "the miss")
                self.assert_tone(recording, start, end, MISS_HZ, "the miss is chi.wav's tone")

                x.type_text("6")
                dialog = self.win(x, app, "5")
                start, end = self.heard(recording, end, "the prize")
                self.assert_tone(recording, start, end, PRIZE_HZ, "the prize is santou.wav's tone")
                self.close_with_enter(x, window, dialog)
                x.key("alt+f", "e")
                self.assertEqual(app.wait_exit(), 0)


class IdleTest(SinkCase):
    """The device is given back 5 s after the last sound: PipeWire's own
    suspend timeout. Generous limits, since that close is by design."""

    def test_no_stream_is_held_at_start_nor_once_idle_after_a_miss(self):
        server = self.enterContext(PipeWire())
        recording = self.enterContext(server.record(latency_ms=30))
        for driver in DRIVERS:
            with self.subTest(driver=driver):
                x, app, window = self.start(FILES, server.env({"SDL_AUDIODRIVER": driver}))
                wait_until(lambda: mapped(app, "libSDL2"), "the sound stack to load")
                self.assertEqual(streams_of(server, app), [], "a stream at start")

                x.type_text("9")
                start, end = self.heard(recording, recording.samples_count(), "the miss")
                self.assertEqual(len(streams_of(server, app)), 1)
                wait_until(lambda: streams_of(server, app) == [], "the stream to go", timeout=15)

                x.type_text("9")
                start, end = self.heard(recording, end, "the next miss")
                self.assert_tone(recording, start, end, MISS_HZ, "the next miss is chi.wav's tone")
                x.key("alt+f", "e")
                self.assertEqual(app.wait_exit(), 0)
                assert_no_sanitizer_report(self, app)


class EndingTest(SinkCase):
    """Ending as the sound thread works: each ends at once, with the status
    of the way it ended."""

    def test_exit_while_a_sound_plays(self):
        server = self.enterContext(PipeWire())
        recording = self.enterContext(server.record(latency_ms=30))
        files = {**FILES, "chi.wav": tone_wav(MISS_HZ, 20)}
        x, app, window = self.start(files, server.env({"SDL_AUDIODRIVER": "pulseaudio"}))
        x.type_text("9")
        wait_until(lambda: recording.loud_from(0), "the miss")
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)
        assert_no_sanitizer_report(self, app)

    # Wherever the thread is (binding, opening, playing): the keys go out at once.
    def test_exit_while_the_device_opens(self):
        server = self.enterContext(PipeWire())
        x, app, window = self.start(FILES, server.env({"SDL_AUDIODRIVER": "pipewire"}))
        x.type_text("9")
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)
        assert_no_sanitizer_report(self, app)


class WedgedServerTest(PikarinCase):
    """Each way of ending, with the sound thread held by the server."""

    def wedged_start(self):
        server = self.enterContext(WedgedServer())
        # The window manager first, as on a desktop: one started after the
        # window would take it over while it maps.
        x = self.enterContext(XServer())
        self.enterContext(Openbox(x))
        app = self.enterContext(program(x, FILES, server.env()))
        window = self.main_window(x, app)

        at_start = self.counter(x, window)
        x.type_text("9")  # a miss, whose sound waits behind the device
        # The device opens at the first key: SDL now waits for the server.
        wait_until(lambda: server.connections() >= 1, "SDL to connect to the server")
        x.type_text("6")
        after_six = self.wait_counter_changed(x, window, at_start, "the next digit at once")
        x.type_text("9")
        self.wait_counter(x, window, at_start, "a second miss at once")
        x.type_text("6")
        self.wait_counter(x, window, after_six, "typing to go on")
        self.assertEqual(x.find_windows(TITLE, pid=app.pid), [window], "an error box")
        return x, app, window

    # wait_exit's 10 s is well short of the server's 30 s hold.
    def test_closing_the_window_ends_at_once(self):
        x, app, window = self.wedged_start()
        x.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0)
        assert_no_sanitizer_report(self, app)

    def test_exit_ends_at_once(self):
        x, app, window = self.wedged_start()
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)
        assert_no_sanitizer_report(self, app)

    def test_sigterm_ends_at_once(self):
        x, app, window = self.wedged_start()
        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(), -signal.SIGTERM)


class NoSoundCardTest(PikarinCase):
    """Where SDL falls back to ALSA and there is no card, alsa-lib complains;
    a desktop program keeps that off the terminal, in Qt's debug output."""

    def run_miss(self, env):
        x, app, window = self.start(FILES, {"SDL_AUDIODRIVER": "alsa", **env})
        x.type_text("9")
        return x, app

    def test_alsa_messages_go_to_qt_debug_output_only(self):
        x, app = self.run_miss({"QT_LOGGING_RULES": "pikarin.sound.debug=true"})
        if not os.path.exists("/dev/snd"):
            wait_until(lambda: "ALSA lib" in app.stderr_text(), "ALSA's messages, asked for")
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)

        x, app = self.run_miss({})
        wait_until(lambda: mapped(app, "libasound"), "SDL to try ALSA")
        # The end waits for the thread to finish with the device.
        x.key("alt+f", "e")
        self.assertEqual(app.wait_exit(), 0)
        self.assertNotIn("ALSA", app.stderr_text())


if __name__ == "__main__":
    unittest.main()
