"""The program's sound as SDL's disk audio driver writes it: raw frames of
16-bit little-endian stereo at 44100 Hz, about in real time, from the first
sound of the run on. A test sound in that same format reaches the file sample
for sample, so it can be found there whole; a test sound is kept as those bytes.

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


class Sound(bytes):
    """Frames in the device's format."""

    @property
    def frames(self):
        return len(self) // FRAME_BYTES

    def head(self, frames):
        return Sound(self[:frames * FRAME_BYTES])


def pcm(samples):
    """The device's bytes for mono samples, the same value on both channels."""
    frames = array.array("h", (s for s in samples for _ in range(2)))
    if sys.byteorder != "little":
        frames.byteswap()
    return Sound(frames.tobytes())


def sawtooth(frames, first, step, period):
    """A mono pattern that never touches zero, first, first + step, ... for
    period values and again, as a Sound; long ones cost no more than short."""
    once = pcm(first + step * i for i in range(period))
    return Sound((once * -(-frames // period))[:frames * FRAME_BYTES])


def wav_bytes(sound):
    """A WAV file in the device's format holding sound."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(sound)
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

    def find(self, sound):
        """The frame at which the whole of sound starts in the output, or None."""
        data = self.read()
        at = data.find(sound)
        while at >= 0 and at % FRAME_BYTES:
            at = data.find(sound, at + 1)
        return None if at < 0 else at // FRAME_BYTES

    def played_from(self, sound, head_frames=2048):
        """Where sound starts in the output and the frame after the last of
        it heard in one piece; None when its start was never heard."""
        data = self.read()
        start = self.find(sound.head(head_frames))
        if start is None:
            return None
        at = start * FRAME_BYTES
        low, high = 0, min(len(sound), len(data) - at) // FRAME_BYTES
        while low < high:  # the longest run of whole frames that agrees
            middle = (low + high + 1) // 2
            if data[at:at + middle * FRAME_BYTES] == sound[:middle * FRAME_BYTES]:
                low = middle
            else:
                high = middle - 1
        return start, start + low

    def silent_between(self, start, end=None):
        data = self.read()
        return not any(data[start * FRAME_BYTES:None if end is None else end * FRAME_BYTES])
