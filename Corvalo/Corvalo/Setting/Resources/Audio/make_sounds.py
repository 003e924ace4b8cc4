#!/usr/bin/env python3
"""Synthesises the four test sounds of the speaker check (16 kHz mono 16-bit WAV)."""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 16000


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    with wave.open(str(Path(__file__).with_name(name + ".wav")), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(0.8 * 32767 * s / peak)) for s in samples))


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def sweep(start, end, seconds, decay):
    out, phase = [], 0.0
    count = int(RATE * seconds)
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (start * (end / start) ** t) / RATE
        out.append(math.sin(phase) * math.exp(-decay * t) * min(1.0, i / 40))
    return out


def chirp():
    # A bird's call: quick rising trills.
    out = []
    for _ in range(3):
        for _ in range(3):
            out += sweep(2600, 4800, 0.06, 1.5) + silence(0.02)
        out += silence(0.18)
    return out


def waterdrop():
    # Drops: a short rising blip that dies away fast.
    out = []
    for pitch in (700, 900, 650):
        out += sweep(pitch, pitch * 2.2, 0.09, 6.0) + silence(0.3)
    return out


def bell():
    # A telephone ring: 440 and 480 Hz together, trembling at 20 Hz, in two bursts.
    out = []
    for _ in range(2):
        count = int(RATE * 0.45)
        for i in range(count):
            t = i / RATE
            tone = math.sin(2 * math.pi * 440 * t) + math.sin(2 * math.pi * 480 * t)
            out.append(tone * (0.6 + 0.4 * math.sin(2 * math.pi * 20 * t)))
        out += silence(0.2)
    return out


def applause():
    # Many claps: short noise bursts, each fading, over a soft bed of noise.
    rng = random.Random(7)
    count = int(RATE * 1.4)
    out = [rng.uniform(-0.05, 0.05) for _ in range(count)]
    for _ in range(60):
        start = rng.randrange(0, count - 800)
        level = rng.uniform(0.3, 1.0)
        previous = 0.0
        for i in range(800):
            noise = rng.uniform(-1, 1)
            previous = 0.6 * previous + 0.4 * noise
            out[start + i] += level * (noise - previous) * math.exp(-i / 120)
    return out


if __name__ == "__main__":
    write("chirp", chirp())
    write("waterdrop", waterdrop())
    write("bell", bell())
    write("applause", applause())
