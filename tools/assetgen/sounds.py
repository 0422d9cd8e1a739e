#!/usr/bin/env python3
"""Synthesises the built-in skins' two clips each: bark.wav and flop.wav.

Standard library only and fully deterministic (every clip has its own fixed
random seed), so running it again rewrites the same bytes.

    python3 tools/assetgen/sounds.py [output root, default src/assets/skins]

The bark is a glottal pulse train with a falling pitch, shaped by resonant
band-pass filters (the dog's mouth) and mixed with breath noise. The flop is a
low sine thump with a pitch drop and a little noise; the Alppisusi flop adds a
short howl that fades out.

Every file is mono PCM. The 8-bit files carry a "fact" chunk between "fmt "
and "data"; an odd-sized "data" chunk is followed by one pad byte, which the
RIFF size counts.
"""

import math
import os
import random
import struct
import sys

TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------- filters

class Biquad:
    """Band-pass biquad (0 dB peak gain) whose centre may move per sample."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def bandpass(self, x, freq, q, fs):
        w0 = TWO_PI * freq / fs
        alpha = math.sin(w0) / (2.0 * q)
        a0 = 1.0 + alpha
        b0 = alpha / a0
        a1 = -2.0 * math.cos(w0) / a0
        a2 = (1.0 - alpha) / a0
        y = b0 * x - b0 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def one_pole_lowpass(samples, cutoff, fs):
    k = 1.0 - math.exp(-TWO_PI * cutoff / fs)
    out, y = [], 0.0
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def dc_block(samples, cutoff, fs):
    """First-order high-pass: removes the offset a decaying pulse leaves."""
    r = math.exp(-TWO_PI * cutoff / fs)
    out, px, py = [], 0.0, 0.0
    for x in samples:
        y = x - px + r * py
        px, py = x, y
        out.append(y)
    return out


def lerp(a, b, u):
    return a + (b - a) * u


def smooth(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3.0 - 2.0 * u)


# ---------------------------------------------------------------- voices

def bark(fs, dur, rng, f0, formants, attack, hold, decay, noise, rough=0.0, jitter=0.01):
    """One bark.

    f0: (start, peak, end) pitch in Hz; it rises to the peak in the first
    15 % of the bark and then falls. formants: (start Hz, end Hz, Q, gain)
    band-pass resonators that glide from start to end (the mouth closing).
    attack, hold, decay: envelope times in seconds (decay is the time constant
    of the exponential tail). noise: share of breath noise. rough: period
    doubling depth, which makes the bark rasp.
    """
    n = int(dur * fs)
    filters = [Biquad() for _ in formants]
    breath = [Biquad() for _ in formants]
    out = []
    phase = 0.0
    prev_flow = 0.0
    period = 0
    period_f0 = f0[0]
    noise_state = 0.0
    for i in range(n):
        t = i / fs
        u = t / dur
        if u < 0.15:
            pitch = lerp(f0[0], f0[1], smooth(u / 0.15))
        else:
            pitch = lerp(f0[1], f0[2], smooth((u - 0.15) / 0.85))
        phase += period_f0 / fs
        if phase >= 1.0:
            phase -= 1.0
            period += 1
            # each glottal period gets its own small pitch wobble
            period_f0 = pitch * (1.0 + rng.gauss(0.0, jitter))
        # raised-cosine glottal flow, open for 55 % of the period; its
        # derivative is what the mouth radiates
        oq = 0.55
        flow = 0.5 * (1.0 - math.cos(TWO_PI * phase / oq)) if phase < oq else 0.0
        voiced = (flow - prev_flow) * (fs / (pitch * 8.0))
        prev_flow = flow
        if rough and period % 2:
            voiced *= 1.0 - rough
        # slightly coloured breath noise
        noise_state = 0.6 * noise_state + 0.4 * rng.uniform(-1.0, 1.0)

        if t < attack:
            env = t / attack
        elif t < attack + hold:
            env = 1.0
        else:
            env = math.exp(-(t - attack - hold) / decay)
        # the last few milliseconds fade to silence so that a looped clip
        # never clicks at its seam
        tail = (dur - t) / 0.004
        if tail < 1.0:
            env *= max(0.0, tail)

        y = 0.0
        for (fa, fb, q, gain), vf, bf in zip(formants, filters, breath):
            centre = lerp(fa, fb, smooth(u))
            y += gain * vf.bandpass(voiced, centre, q, fs)
            y += gain * noise * 2.5 * bf.bandpass(noise_state, centre, q * 0.5, fs)
        y += 0.08 * voiced + 0.04 * noise * noise_state
        out.append(y * env)
    return out


def thump(fs, dur, rng, f_start, f_end, decay, noise=0.15):
    """A soft landing: a sine with a quick pitch drop and a puff of noise."""
    n = int(dur * fs)
    raw = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    puff = one_pole_lowpass(one_pole_lowpass(raw, 500.0, fs), 500.0, fs)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / fs
        freq = f_end + (f_start - f_end) * math.exp(-t / 0.04)
        phase += freq / fs
        env = min(1.0, t / 0.003) * math.exp(-t / decay)
        tail = (dur - t) / 0.004
        if tail < 1.0:
            env *= max(0.0, tail)
        puff_env = min(1.0, t / 0.001) * math.exp(-t / 0.018)
        out.append(env * math.sin(TWO_PI * phase) + noise * 4.0 * puff_env * puff[i])
    return out


def howl(fs, dur, rng, f_low, f_high, fade_in, fade_out):
    """A howl: rising, then slowly sinking pitch with vibrato, built from
    harmonics below the Nyquist limit and weighted by two vowel formants."""
    n = int(dur * fs)
    formants = ((850.0, 160.0), (1700.0, 300.0))
    phase = 0.0
    out = []
    noise_state = 0.0
    for i in range(n):
        t = i / fs
        u = t / dur
        if u < 0.25:
            base = lerp(f_low, f_high, smooth(u / 0.25))
        else:
            base = lerp(f_high, f_low * 1.08, smooth((u - 0.25) / 0.75))
        vib = 1.0 + 0.018 * math.sin(TWO_PI * 5.2 * t) * smooth(t / 0.6)
        f0 = base * vib
        phase += f0 / fs
        y = 0.0
        k = 1
        while k * f0 < 0.45 * fs and k <= 8:
            fk = k * f0
            w = 0.0
            for fc, bw in formants:
                w += 1.0 / (1.0 + ((fk - fc) / bw) ** 2)
            # a howl is mostly its fundamental; the formants only colour it
            y += (0.3 + w) / k ** 1.3 * math.sin(TWO_PI * k * phase)
            k += 1
        noise_state = 0.7 * noise_state + 0.3 * rng.uniform(-1.0, 1.0)
        env = smooth(t / fade_in) * (1.0 - smooth((t - (dur - fade_out)) / fade_out))
        out.append(env * (y + 0.15 * noise_state))
    return out


# ---------------------------------------------------------------- mixing

def place(total, part, start, gain=1.0):
    for i, v in enumerate(part):
        j = start + i
        if j < len(total):
            total[j] += gain * v


def finish(samples, fs, peak):
    """Removes the offset and scales the clip to the given peak."""
    samples = dc_block(samples, 25.0, fs)
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


# ---------------------------------------------------------------- files

def pcm_bytes(samples, bits):
    if bits == 16:
        return b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767.0))))
                        for v in samples)
    # 8-bit PCM is unsigned with its zero at 128
    return bytes(max(1, min(255, 128 + round(v * 127.0))) for v in samples)


def write_wav(path, fs, bits, data, fmt_size, fact):
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, fs, fs * block, block, bits)
    if fmt_size == 18:
        fmt += struct.pack("<H", 0)  # no extra format bytes
    chunks = [(b"fmt ", fmt)]
    if fact:
        chunks.append((b"fact", struct.pack("<I", len(data) // block)))
    chunks.append((b"data", data))
    body = b"WAVE"
    for tag, payload in chunks:
        body += tag + struct.pack("<I", len(payload)) + payload
        if len(payload) % 2:
            body += b"\0"  # chunks start on even offsets
    blob = b"RIFF" + struct.pack("<I", len(body)) + body
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(blob)
    return len(blob)


def make(length_bytes, bits, build):
    """Runs build(n) for the clip's sample count and returns its PCM bytes."""
    n = length_bytes // (bits // 8)
    samples = build(n)
    assert len(samples) == n
    return pcm_bytes(samples, bits)


# ---------------------------------------------------------------- the clips

def tavallinen_bark(n):
    fs = 22050
    rng = random.Random(1101)
    total = [0.0] * n
    woof = bark(fs, 0.3, rng, f0=(330.0, 400.0, 230.0),
                formants=((760.0, 520.0, 4.0, 1.0), (1450.0, 1100.0, 5.0, 0.55)),
                attack=0.008, hold=0.05, decay=0.055, noise=0.35)
    place(total, woof, int(0.01 * fs))
    return finish(total, fs, 0.82)


def tavallinen_flop(n):
    fs = 22050
    rng = random.Random(1102)
    total = [0.0] * n
    place(total, thump(fs, n / fs, rng, 115.0, 58.0, 0.055), 0)
    return finish(total, fs, 0.72)


def alppisusi_bark(n):
    fs = 22050
    rng = random.Random(2101)
    total = [0.0] * n
    ruff = bark(fs, 0.2, rng, f0=(380.0, 460.0, 280.0),
                formants=((950.0, 700.0, 3.0, 1.0), (1800.0, 1400.0, 4.0, 0.7),
                          (2800.0, 2500.0, 5.0, 0.3)),
                attack=0.003, hold=0.03, decay=0.045, noise=0.6, rough=0.45, jitter=0.03)
    place(total, ruff, int(0.005 * fs))
    return finish(total, fs, 0.85)


def alppisusi_flop(n):
    fs = 8000
    rng = random.Random(2102)
    total = [0.0] * n
    place(total, thump(fs, 0.3, rng, 105.0, 55.0, 0.06), 0)
    place(total, howl(fs, 3.9, rng, 430.0, 640.0, fade_in=0.35, fade_out=2.2),
          int(0.4 * fs), gain=0.35)
    return finish(total, fs, 0.75)


def chibi_bark(n):
    fs = 22050
    rng = random.Random(3101)
    total = [0.0] * n
    for start, lift in ((0.005, 1.0), (0.2, 1.06)):
        yap = bark(fs, 0.15, rng, f0=(680.0 * lift, 820.0 * lift, 540.0 * lift),
                   formants=((1500.0, 1150.0, 5.0, 1.0), (2700.0, 2300.0, 6.0, 0.5)),
                   attack=0.003, hold=0.025, decay=0.03, noise=0.3)
        place(total, yap, int(start * fs), gain=1.0 if lift == 1.0 else 0.85)
    return finish(total, fs, 0.8)


def chibi_flop(n):
    fs = 11025
    rng = random.Random(3102)
    total = [0.0] * n
    # a light body lands and bounces once
    place(total, thump(fs, 0.2, rng, 130.0, 70.0, 0.04), 0)
    place(total, thump(fs, 0.14, rng, 120.0, 75.0, 0.03), int(0.2 * fs), gain=0.4)
    return finish(total, fs, 0.7)


# skin, clip, bits, rate, data bytes, fmt chunk size, fact chunk, builder
CLIPS = [
    ("Tavallinen", "bark", 16, 22050, 21190, 16, False, tavallinen_bark),
    ("Tavallinen", "flop", 16, 22050, 10534, 16, False, tavallinen_flop),
    ("Alppisusi", "bark", 8, 22050, 6651, 16, True, alppisusi_bark),
    ("Alppisusi", "flop", 8, 8000, 38176, 16, True, alppisusi_flop),
    ("Chibi", "bark", 8, 22050, 13450, 18, True, chibi_bark),
    ("Chibi", "flop", 8, 11025, 5947, 16, True, chibi_flop),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "src", "assets",
                                                              "skins")
    for skin, clip, bits, fs, size, fmt_size, fact, build in CLIPS:
        data = make(size, bits, build)
        path = os.path.join(root, skin, clip + ".wav")
        written = write_wav(path, fs, bits, data, fmt_size, fact)
        print("%-10s %-4s %2d-bit %5d Hz  data %6d  file %6d" % (skin, clip, bits, fs, len(data),
                                                                   written))


if __name__ == "__main__":
    main()
