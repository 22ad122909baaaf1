"""The program's sound as SDL's disk audio driver writes it: raw frames of
16-bit little-endian stereo at 44100 Hz, about in real time, from the first
sound of the run on. A test sound in that same format reaches the file sample
for sample, so it can be found there whole.

    audio = DiskAudio(folder)
    with XServer() as x, Program(x, files={"chi.wav": wav_bytes(BLIP)},
                                 env=audio.env()) as app:
        ...
        wait_until(lambda: audio.find(BLIP) is not None, "the blip")
"""

import array
import io
import os
import sys
import wave

RATE = 44100
FRAME_BYTES = 4


def sawtooth(frames, first, step, period):
    """A mono pattern that never touches zero: first, first + step, ... for period values."""
    return [first + step * (i % period) for i in range(frames)]


def pcm(samples):
    """The device's bytes for mono samples, the same value on both channels."""
    frames = array.array("h", (s for s in samples for _ in range(2)))
    if sys.byteorder != "little":
        frames.byteswap()
    return frames.tobytes()


def wav_bytes(samples):
    """A WAV file in the device's format holding samples."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(samples))
    return out.getvalue()


class DiskAudio:
    """The output file of the disk driver, kept in folder."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "output.raw")

    def env(self):
        return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.path}

    def read(self):
        """The whole output so far; empty before the device has opened."""
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return b""
        return data[:len(data) - len(data) % FRAME_BYTES]

    def frames(self):
        return len(self.read()) // FRAME_BYTES

    def is_silent(self):
        return not any(self.read())

    def find(self, samples):
        """The frame at which the whole of samples starts in the output, or None."""
        data, wanted = self.read(), pcm(samples)
        at = data.find(wanted)
        while at >= 0 and at % FRAME_BYTES:
            at = data.find(wanted, at + 1)
        return None if at < 0 else at // FRAME_BYTES

    def played_from(self, samples, head_frames=2048):
        """Where samples start in the output and the frame after the last of
        them heard in one piece; None when their start was never heard."""
        data, wanted = self.read(), pcm(samples)
        start = self.find(samples[:head_frames])
        if start is None:
            return None
        at = start * FRAME_BYTES
        low, high = 0, min(len(wanted), len(data) - at) // FRAME_BYTES
        while low < high:  # the longest run of whole frames that agrees
            middle = (low + high + 1) // 2
            if data[at:at + middle * FRAME_BYTES] == wanted[:middle * FRAME_BYTES]:
                low = middle
            else:
                high = middle - 1
        return start, start + low

    def silent_between(self, start, end=None):
        data = self.read()
        return not any(data[start * FRAME_BYTES:None if end is None else end * FRAME_BYTES])
