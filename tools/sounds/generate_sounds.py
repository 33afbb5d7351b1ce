#!/usr/bin/env python3
"""Generates the four interface sounds as small 16-bit mono WAV files.

Only the standard library is used and the noise is seeded, so running it
again writes the same bytes. Usage (from the repository root):

    python3 tools/sounds/generate_sounds.py src/widgets/resources/sounds/effects
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    """Quick linear attack, exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(freq, duration, attack=0.004, decay=0.05, harmonics=((1, 1.0),), start=0.0):
    samples = []
    for n in range(int(duration * RATE)):
        t = n / RATE
        value = sum(a * math.sin(2 * math.pi * freq * k * (t + start)) for k, a in harmonics)
        samples.append(value * envelope(t, attack, decay))
    return samples


def mix(*tracks):
    """Adds (offset_seconds, samples, gain) tracks into one."""
    length = max(int(off * RATE) + len(s) for off, s, _ in tracks)
    out = [0.0] * length
    for off, samples, gain in tracks:
        first = int(off * RATE)
        for i, v in enumerate(samples):
            out[first + i] += v * gain
    return out


def click():
    rng = random.Random(7)
    noise = [rng.uniform(-1, 1) * envelope(n / RATE, 0.0005, 0.004) for n in range(int(0.03 * RATE))]
    # A one-pole low pass takes the hiss out of the noise.
    smooth, last = [], 0.0
    for v in noise:
        last += 0.35 * (v - last)
        smooth.append(last)
    blip = tone(2200, 0.03, attack=0.0008, decay=0.006)
    return mix((0, smooth, 0.6), (0, blip, 0.35))


def navigate():
    samples = []
    duration = 0.09
    phase = 0.0
    for n in range(int(duration * RATE)):
        t = n / RATE
        freq = 620 + (880 - 620) * (t / duration)
        phase += 2 * math.pi * freq / RATE
        samples.append(math.sin(phase) * envelope(t, 0.006, 0.03))
    return mix((0, samples, 0.45))


def success():
    bell = ((1, 1.0), (2, 0.25), (3, 0.08))
    return mix(
        (0.0, tone(1046.5, 0.16, decay=0.06, harmonics=bell), 0.3),
        (0.07, tone(1318.5, 0.22, decay=0.08, harmonics=bell), 0.3),
        (0.14, tone(1568.0, 0.32, decay=0.12, harmonics=bell), 0.3),
    )


def error():
    buzz = ((1, 1.0), (3, 0.3), (5, 0.12))
    return mix(
        (0.0, tone(330.0, 0.14, attack=0.006, decay=0.06, harmonics=buzz), 0.35),
        (0.12, tone(247.0, 0.22, attack=0.006, decay=0.09, harmonics=buzz), 0.35),
    )


def write(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = min(1.0, 0.9 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1, min(1, v * scale)) * 32767)) for v in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for name, make in (("click", click), ("navigate", navigate), ("success", success), ("error", error)):
        write(out / f"{name}.wav", make())


if __name__ == "__main__":
    main()
