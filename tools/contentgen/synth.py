"""Sound synthesis in double precision over plain lists of samples (44100 Hz):
oscillators with per-sample frequency, sweeps, envelopes, one-pole filters,
tremolo and vibrato, mixing, the end fade, peak normalisation and a 16-bit
PCM WAV writer with a fixed 44-byte header."""
import math
import struct

SR = 44100
TAU = 2.0 * math.pi


def count(seconds):
    return int(round(seconds * SR))


# --- frequency tracks ---
def const(value, n):
    return [value] * n


def sweep(a, b, mode, seconds, n):
    """a -> b over `seconds` (exponential or linear), then held at b."""
    m = count(seconds)
    out = []
    for i in range(n):
        t = min(1.0, i / m) if m else 1.0
        out.append(a * (b / a) ** t if mode == "exp" else a + (b - a) * t)
    return out


def vibrato(freqs, rate, cents, delay=0.0):
    """Frequency modulation by a sine of `rate` Hz and +-cents, after a delay."""
    start = count(delay)
    out = list(freqs)
    for i in range(start, len(out)):
        out[i] *= 2.0 ** (cents * math.sin(TAU * rate * (i - start) / SR) / 1200.0)
    return out


# --- oscillators ---
def osc(kind, freqs, duty=0.5, phase=0.0):
    """sin, tri, saw or sqr over a frequency track (a list, or a number with
    a length given as freqs=(hz, n))."""
    if isinstance(freqs, tuple):
        freqs = const(freqs[0], freqs[1])
    out = []
    p = phase
    append = out.append
    if kind == "sin":
        for f in freqs:
            append(math.sin(TAU * p))
            p += f / SR
    elif kind == "tri":
        for f in freqs:
            q = p - math.floor(p)
            append(4.0 * q - 1.0 if q < 0.5 else 3.0 - 4.0 * q)
            p += f / SR
    elif kind == "saw":
        for f in freqs:
            q = p - math.floor(p)
            append(2.0 * q - 1.0)
            p += f / SR
    elif kind == "sqr":
        for f in freqs:
            q = p - math.floor(p)
            append(1.0 if q < duty else -1.0)
            p += f / SR
    else:
        raise ValueError(kind)
    return out


def noise(rng, n):
    return [rng.random() * 2.0 - 1.0 for _ in range(n)]


# --- envelopes ---
def env(n, attack_ms=0.0, hold_ms=0.0, tau_ms=None):
    """Linear attack, hold, then exponential decay e^(-t/tau) (no decay when
    tau is None)."""
    a = count(attack_ms / 1000.0)
    h = count(hold_ms / 1000.0)
    out = []
    k = math.exp(-1.0 / (tau_ms / 1000.0 * SR)) if tau_ms else 1.0
    level = 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(level)
            level *= k
    return out


def lin0(n, at_seconds, start_seconds=0.0):
    """1 until start, then a straight line reaching 0 at `at_seconds`."""
    s, e = count(start_seconds), count(at_seconds)
    return [1.0 if i < s else max(0.0, (e - i) / (e - s)) for i in range(n)]


def fade_tail(n, seconds):
    """1, then a linear fade to 0 over the last `seconds`."""
    m = count(seconds)
    return [1.0 if i < n - m else (n - i) / m for i in range(n)]


def tremolo(n, rate, depth):
    return [1.0 - depth * 0.5 * (1.0 - math.cos(TAU * rate * i / SR)) for i in range(n)]


# --- filters ---
def _alpha(f):
    return 1.0 - math.exp(-TAU * f / SR)


def lp(signal, f):
    """One-pole low-pass; f is a number or a per-sample list."""
    out = []
    y = 0.0
    if isinstance(f, (int, float)):
        a = _alpha(f)
        for x in signal:
            y += a * (x - y)
            out.append(y)
    else:
        for x, ff in zip(signal, f):
            y += _alpha(ff) * (x - y)
            out.append(y)
    return out


def hp(signal, f):
    return [x - y for x, y in zip(signal, lp(signal, f))]


# --- combining ---
def mul(*signals):
    out = list(signals[0])
    for s in signals[1:]:
        out = [a * b for a, b in zip(out, s)]
    return out


def gain(signal, g):
    return [x * g for x in signal]


def mix(n, *parts):
    """Sum of (signal, gain, offset in samples) parts into n samples."""
    out = [0.0] * n
    for part in parts:
        signal, g = part[0], part[1]
        offset = part[2] if len(part) > 2 else 0
        for i, x in enumerate(signal):
            j = i + offset
            if 0 <= j < n:
                out[j] += x * g
    return out


def pad(signal, n):
    return (list(signal) + [0.0] * n)[:n]


def normalise(signal, peak):
    top = max((abs(x) for x in signal), default=0.0)
    return [x * peak / top for x in signal] if top > 0 else list(signal)


def end_fade(signal, ms=5.0):
    return mul(signal, fade_tail(len(signal), ms / 1000.0))


# --- output ---
def to_pcm16(samples):
    return struct.pack("<%dh" % len(samples),
                       *[max(-32767, min(32767, int(round(x * 32767.0)))) for x in samples])


def wav_bytes(channels, frames_pcm):
    """A canonical 44-byte-header PCM WAV (16-bit, 44100 Hz)."""
    block = 2 * channels
    return (b"RIFF" + struct.pack("<I", 36 + len(frames_pcm)) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, SR, SR * block, block, 16)
            + b"data" + struct.pack("<I", len(frames_pcm)) + frames_pcm)


def interleave(left, right):
    out = [0.0] * (2 * len(left))
    out[0::2] = left
    out[1::2] = right
    return out
