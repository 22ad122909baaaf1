"""Wins and misses as a user meets them: the win dialog, the clipboard, the
miss sound in SDL's disk driver output, and SIGTERM after a sound."""

import signal
import tempfile
import unittest

from diskaudio import DiskAudio, sawtooth, wav_bytes
from pikarin_case import PikarinCase
from x11session import wait_until

# 6 then 5 wins 三等; 9 is no entry's last digit, so it is a miss.
LIST = "当選番号\r\n三等 56\r\n一等 123456\r\n".encode("cp932")

# A quarter of a second of a pattern that silence and other sounds never show.
BLIP = sawtooth(11025, 1200, 17, 89)

# Output enough to be well past the moment a miss sound would have started.
SILENCE_FRAMES = 22050


class WinAndSoundTest(PikarinCase):
    def disk_audio(self):
        return DiskAudio(self.enterContext(tempfile.TemporaryDirectory(prefix="pikarin-audio-")))

    def win(self, x, app, keys):
        """Types keys whose last completes a winning number; gives the dialog's window."""
        self.assertEqual(x.find_windows("", pid=app.pid), [], "a nameless window before the win")
        x.type_text(keys)
        return x.wait_window("", pid=app.pid)

    def close_with_enter(self, x, window, dialog):
        x.focus(dialog)
        x.key("Return")
        x.wait_window_gone(dialog)
        x.focus(window)

    def test_win_shows_the_dialog_puts_the_prize_on_the_clipboard_and_typing_goes_on(self):
        x, app, window = self.start({"pikarin.dat": LIST})
        x.set_clipboard("ユーザーの文章")
        at_start = self.counter(x, window)
        x.type_text("6")
        after_six = self.wait_counter_changed(x, window, at_start, "the counter to move on")

        dialog = self.win(x, app, "5")
        self.assertEqual(x.clipboard(), "三等")
        self.close_with_enter(x, window, dialog)
        self.wait_counter(x, window, at_start, "the counter to start over at 1")

        x.type_text("6")
        self.wait_counter(x, window, after_six, "the next card's first digit")
        dialog = self.win(x, app, "5")
        self.close_with_enter(x, window, dialog)
        self.assertEqual(x.clipboard(), "三等")
        self.assertTrue(app.running())

    def test_miss_plays_chi_wav(self):
        audio = self.disk_audio()
        files = {"pikarin.dat": LIST, "chi.wav": wav_bytes(BLIP)}
        x, app, window = self.start(files, audio.env())
        at_start = self.counter(x, window)
        x.type_text("6")
        self.wait_counter_changed(x, window, at_start, "the counter to move on")
        self.assertEqual(audio.frames(), 0, "sound output before the first sound")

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
