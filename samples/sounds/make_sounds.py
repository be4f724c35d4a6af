#!/usr/bin/env python3
"""Makes the sample sounds of this folder: short mono 16-bit WAV files of bell-like tones.

Run it in this folder to make them again: python3 make_sounds.py
"""
import math
import struct
import wave

RATE = 22050


def bell(freq, start, length, decay, level=1.0):
    """One struck note: a few partials with an exponential decay and a 5 ms attack."""
    partials = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.05))

    def sample(t):
        t -= start
        if t < 0 or t >= length:
            return 0.0
        attack = min(1.0, t / 0.005)
        release = min(1.0, (length - t) / 0.02)
        tone = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        return level * attack * release * math.exp(-t / decay) * tone

    return sample


def write(name, seconds, notes):
    frames = bytearray()
    for i in range(int(seconds * RATE)):
        t = i / RATE
        value = sum(note(t) for note in notes) * 0.45
        frames += struct.pack('<h', int(max(-1.0, min(1.0, value)) * 32767))
    with wave.open(name, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


# A key press: a short high click-beep.
write('key.wav', 0.08, [bell(1760, 0, 0.08, 0.03)])
# The route set: two quick rising notes.
write('reset.wav', 0.40, [bell(880, 0, 0.2, 0.08), bell(1175, 0.15, 0.25, 0.09)])
# Stepping the fares: one soft bell.
write('step.wav', 0.45, [bell(1319, 0, 0.45, 0.12)])
# Announcement chimes: a falling two-note chime, a rising three-note one, a falling four-note one.
write('chime1.wav', 1.30, [bell(659, 0, 0.9, 0.3), bell(523, 0.4, 0.9, 0.35)])
write('chime2.wav', 1.30, [bell(523, 0, 0.9, 0.3), bell(659, 0.22, 0.9, 0.3), bell(784, 0.44, 0.86, 0.35)])
write('chime3.wav', 1.60, [bell(784, 0, 0.9, 0.3), bell(659, 0.25, 0.9, 0.3), bell(523, 0.5, 0.9, 0.3),
                           bell(392, 0.75, 0.85, 0.4)])
