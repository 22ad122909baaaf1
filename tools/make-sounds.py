#!/usr/bin/env python3
"""Writes the six example sounds into examples/ (or the folder given).

22050 Hz, 16-bit mono: a short low blip for a miss, rising fanfares for the
prizes, each grander than the one below it, and a chime for any other prize.
The output is the same on every run, so the committed files can be remade.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def tone(freqs, seconds, volume, attack=0.01, decay=6.0, brassy=True):
    """A chord of freqs with a quick attack and an exponential fall."""
    count = int(seconds * RATE)
    out = []
    for i in range(count):
        t = i / RATE
        # The short release keeps the note from ending in a click.
        envelope = min(1.0, t / attack, (seconds - t) / 0.008) * math.exp(-decay * t)
        value = 0.0
        for f in freqs:
            value += math.sin(2 * math.pi * f * t)
            if brassy:
                value += 0.45 * math.sin(4 * math.pi * f * t) + 0.2 * math.sin(6 * math.pi * f * t)
        out.append(volume * envelope * value / (len(freqs) * (1.65 if brassy else 1.0)))
    return out


def sequence(parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def fanfare(steps, final_chord, step_seconds, final_seconds, volume):
    parts = [tone([note(m)], step_seconds, volume, decay=4.0) for m in steps]
    parts.append(tone([note(m) for m in final_chord], final_seconds, volume, decay=2.2))
    return sequence(parts)


def sounds():
    return {
        # A short, low, dull blip.
        "chi.wav": tone([110.0], 0.12, 0.5, attack=0.004, decay=25.0, brassy=False),
        "yontou.wav": fanfare([67], [72], 0.12, 0.45, 0.45),
        "santou.wav": fanfare([67, 72], [76], 0.12, 0.55, 0.5),
        "nitou.wav": fanfare([67, 72, 76], [79, 84], 0.12, 0.7, 0.55),
        "ichitou.wav": fanfare([67, 72, 76, 79, 84], [72, 76, 79, 84], 0.11, 1.1, 0.6),
        # Two bell-like notes for any other prize.
        "atari.wav": sequence([tone([note(84)], 0.18, 0.45, decay=8.0, brassy=False),
                               tone([note(88)], 0.5, 0.45, decay=5.0, brassy=False)]),
    }


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "examples"
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in sounds().items():
        write(folder / name, samples)


if __name__ == "__main__":
    main()
