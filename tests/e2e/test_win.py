"""Wins and misses as a user meets them: the win dialog, the clipboard, the
sounds in SDL's disk driver output, SIGTERM after a sound, and an error in a
handler."""

import io
import os
import signal
import tempfile
import unittest
import wave

from diskaudio import RATE, DiskAudio, sawtooth, wav_bytes
from pikarin_case import TITLE, PikarinCase
from x11session import wait_until

# 6 then 5 wins 三等, 8 wins 二等; 9 is no entry's last digit, so it is a miss.
LIST = "当選番号\r\n三等 56\r\n一等 123456\r\n二等 8\r\n".encode("cp932")

# A quarter of a second of a pattern that silence and other sounds never show.
BLIP = sawtooth(11025, 1200, 17, 89)

# Output enough to be well past the moment a miss sound would have started.
SILENCE_FRAMES = 22050

# Longer than ctest lets the test run: it cannot play out within a passing
# run, however slow the steps before the miss are.
FANFARE = sawtooth((int(os.environ.get("PIKARIN_E2E_TIMEOUT", 60)) + 5) * RATE, -900, -23, 131)


def low_rate_wav(rate, seconds):
    """A WAV of 8-bit mono samples at rate: a 440 Hz square wave, loud."""
    half = rate // 880
    period = b"\xc0" * half + b"\x40" * half
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes((period * (rate * seconds // len(period) + 1))[:rate * seconds])
    return out.getvalue()


def peak_memory_mib(pid):
    """The process's peak resident memory so far (VmHWM)."""
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise AssertionError(f"no VmHWM for process {pid}")


class WinAndSoundTest(PikarinCase):
    def disk_audio(self):
        return DiskAudio(self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-audio-")))

    def test_win_shows_the_dialog_puts_the_prize_on_the_clipboard_and_typing_goes_on(self):
        x, app, window = self.start({"pikarin.dat": LIST})
        x.set_clipboard("ユーザーの文章")
        at_start = self.counter(x, window)
        x.type_text("6")
        after_six = self.wait_counter_changed(x, window, at_start, "the counter to move on")

        dialog = self.win(x, app, "5")
        self.assertEqual(x.clipboard(), "三等")
        # Centred on the main window (no window manager here: no frames).
        left, top, width, height = x.window_geometry(window)
        d_left, d_top, d_width, d_height = x.window_geometry(dialog)
        self.assertLessEqual(abs((2 * d_left + d_width) - (2 * left + width)), 2)
        self.assertLessEqual(abs((2 * d_top + d_height) - (2 * top + height)), 2)
        self.close_with_enter(x, window, dialog)
        self.wait_counter(x, window, at_start, "the counter to start over at 1")

        x.type_text("6")
        self.wait_counter(x, window, after_six, "the next card's first digit")
        x.type_text("x")
        self.wait_counter(x, window, at_start, "the letter to start over")
        dialog = self.win(x, app, "8")
        self.assertEqual(x.clipboard(), "二等")
        self.close_with_enter(x, window, dialog)
        self.assertTrue(app.running())

    def test_miss_plays_chi_wav(self):
        audio = self.disk_audio()
        files = {"pikarin.dat": LIST, "chi.wav": wav_bytes(BLIP)}
        x, app, window = self.start(files, audio.env())
        at_start = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, at_start, "the counter to move on")
        # The device opens at the first key, so the miss finds it open.
        self.assertTrue(audio.is_silent(), "a sound before the first miss")

        x.type_text("9")
        self.wait_counter(x, window, at_start, "the miss to start over")
        wait_until(lambda: audio.find(BLIP) is not None, "chi.wav in the sound output")

    def test_miss_without_chi_wav_is_silent_and_the_program_goes_on(self):
        audio = self.disk_audio()
        x, app, window = self.start({"pikarin.dat": LIST}, audio.env())
        at_start = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, at_start, "the counter to move on")

        x.type_text("9")
        self.wait_counter(x, window, at_start, "the miss to start over")
        wait_until(lambda: audio.frames() >= SILENCE_FRAMES, "the sound device's output")
        self.assertTrue(audio.is_silent(), "a sound without chi.wav")

        x.type_text("6")
        dialog = self.win(x, app, "5")
        self.assertEqual(x.clipboard(), "三等")
        self.close_with_enter(x, window, dialog)
        self.assertTrue(audio.is_silent(), "a sound without any sound file")
        self.assertTrue(app.running())

    def test_a_62_mb_low_rate_chi_wav_is_heard_and_typing_goes_on_in_little_memory(self):
        # As `sox -n -r 8000 -b 8 -c 1 -e unsigned-integer chi.wav synth 7800 sine 440`
        # makes it: decoded whole to the device's format it would take 1.7 GB.
        audio = self.disk_audio()
        files = {"pikarin.dat": LIST, "chi.wav": low_rate_wav(8000, 7800)}
        x, app, window = self.start(files, audio.env())
        at_start = self.counter(x, window)
        x.type_text("96")  # a miss, then the next card's first digit
        self.wait_counter_changed(x, window, at_start, "the digit after the miss")
        wait_until(lambda: audio.frames() and not audio.is_silent(), "chi.wav in the sound output")
        self.assertLess(peak_memory_mib(app.pid), 200)
        self.assertTrue(app.running())

    def test_miss_cuts_off_the_prize_sound(self):
        audio = self.disk_audio()
        files = {"pikarin.dat": LIST, "santou.wav": wav_bytes(FANFARE),
                 "chi.wav": wav_bytes(BLIP)}
        x, app, window = self.start(files, audio.env())
        at_start = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, at_start, "the counter to move on")
        dialog = self.win(x, app, "5")
        wait_until(lambda: audio.played_from(FANFARE), "santou.wav in the sound output")
        self.close_with_enter(x, window, dialog)
        x.type_text("9")

        # Heard, in order: silence, the start of santou.wav, silence at most,
        # chi.wav whole, silence.
        def heard_whole():
            blip = audio.played_from(BLIP)
            return blip and blip[1] - blip[0] == BLIP.frames and \
                audio.frames() >= blip[1] + SILENCE_FRAMES and blip
        blip_start, blip_end = wait_until(heard_whole, "chi.wav whole in the sound output")
        fanfare_start, fanfare_end = audio.played_from(FANFARE)
        self.assertTrue(audio.silent_between(0, fanfare_start), "a sound before the prize")
        self.assertLess(fanfare_end - fanfare_start, FANFARE.frames, "the prize sound played out")
        self.assertLessEqual(fanfare_end, blip_start)
        self.assertTrue(audio.silent_between(fanfare_end, blip_start),
                        "the prize sound went on beside the miss")
        self.assertTrue(audio.silent_between(blip_end), "a sound after the miss")

    def test_error_in_a_handler_shows_the_box_writes_stderr_and_ends_with_1(self):
        # A sound library that cannot be loaded: the first sound is an error.
        planted = self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-lib-"))
        with open(os.path.join(planted, "libSDL2-2.0.so.0"), "wb") as f:
            f.write(b"not a library\n")
        files = {"pikarin.dat": LIST, "chi.wav": wav_bytes(BLIP)}
        x, app, window = self.start(files, {"LD_LIBRARY_PATH": planted})
        x.type_text("9")

        box = wait_until(lambda: [w for w in x.find_windows(TITLE, pid=app.pid) if w != window],
                         "the error box")[0]
        wait_until(lambda: "libSDL2-2.0.so.0" in app.stderr_text(), "the error on stderr")
        self.assertTrue(app.running(), "ended before the box was closed")
        x.focus(box)
        x.key("Return")
        self.assertEqual(app.wait_exit(), 1)

    def test_sigterm_ends_the_program_after_a_sound(self):
        audio = self.disk_audio()
        files = {"pikarin.dat": LIST, "chi.wav": wav_bytes(BLIP)}
        x, app, window = self.start(files, audio.env())
        x.type_text("9")
        wait_until(lambda: audio.find(BLIP) is not None, "chi.wav in the sound output")

        app.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(), -signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
