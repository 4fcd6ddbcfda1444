"""The four music loops: a small step sequencer over `Note:len` melody
strings (len in eighth notes, r for a rest), chord tables, arpeggio and bass
patterns (R, 3, 5 and 8 are the chord's root, third, fifth and octave) and
drum strings of 8 steps per bar. Every track is exactly N bars long; release
and echo tails past the end are added back at the start, so the loop is
seamless. Stereo, 44100 Hz, peak 0.8.

Rendering is built for speed in plain Python: notes are rendered once per
(instrument, pitch, length) and mixed with list comprehensions."""
import math

from . import synth
from .det import XorShift32
from .sfx import note_midi

SR = synth.SR
TAU = 2.0 * math.pi
TAIL = 4 * SR  # room for release and echo tails past the loop end


# --- chords ---
_ROOTS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def chord(name):
    """'Am', 'F', 'Bm', 'E' -> (root pitch class, third in semitones)."""
    root = _ROOTS[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        root += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        root -= 1
        rest = rest[1:]
    return root % 12, 3 if rest == "m" else 4


def tone(ch, degree, octave):
    """A chord tone as a MIDI note: R, 3, 5 or 8 above the root in `octave`."""
    root, third = ch
    base = 12 * (octave + 1) + root
    return base + {"R": 0, "3": third, "5": 7, "8": 12}[degree]


def hz(midi, cents=0.0):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0 + cents / 1200.0)


# --- oscillators over whole notes (list comprehensions) ---
def _phases(f, n, vibrato=None):
    """Cycle positions (not wrapped) of a tone of f Hz, with optional vibrato
    (rate Hz, cents, delay s), integrated analytically."""
    c = f / SR
    if not vibrato:
        return [c * i for i in range(n)]
    rate, cents, delay = vibrato
    a = cents * math.log(2.0) / 1200.0
    d = int(delay * SR)
    w = TAU * rate / SR
    k = f * a / (TAU * rate)
    return [c * i if i < d else c * i + k * (1.0 - math.cos(w * (i - d))) for i in range(n)]


def _wave(kind, phases, duty=0.5):
    if kind == "sin":
        return [math.sin(TAU * p) for p in phases]
    if kind == "saw":
        return [2.0 * (p % 1.0) - 1.0 for p in phases]
    if kind == "sqr":
        return [1.0 if p % 1.0 < duty else -1.0 for p in phases]
    if kind == "tri":
        return [abs(4.0 * ((p + 0.25) % 1.0) - 2.0) - 1.0 for p in phases]
    raise ValueError(kind)


def _lowpass(signal, f):
    a = 1.0 - math.exp(-TAU * f / SR)
    out = [0.0] * len(signal)
    y = 0.0
    for i, x in enumerate(signal):
        y += a * (x - y)
        out[i] = y
    return out


def _envelope(n_on, env):
    """Amplitude over the note and its release. env is ("adsr", A, D, S, R)
    or ("exp", A, tau, R), times in ms; the release starts at note off."""
    kind = env[0]
    if kind == "adsr":
        _, a_ms, d_ms, sustain, r_ms = env
        a, d = max(1, int(a_ms * SR / 1000)), max(1, int(d_ms * SR / 1000))
        body = [min(1.0, i / a) if i < a else
                (1.0 - (1.0 - sustain) * (i - a) / d if i < a + d else sustain) for i in range(n_on)]
    else:
        _, a_ms, tau_ms, r_ms = env
        a = max(1, int(a_ms * SR / 1000))
        k = -1.0 / (tau_ms * SR / 1000)
        body = [i / a if i < a else math.exp(k * (i - a)) for i in range(n_on)]
    r = max(1, int(r_ms * SR / 1000))
    last = body[-1] if body else 0.0
    return body + [last * (1.0 - i / r) for i in range(r)]


class Instrument:
    def __init__(self, waves, env, lowpass=None, vibrato=None, noise=None):
        self.waves = waves      # [(kind, frequency multiple, gain, duty)]
        self.env = env
        self.lowpass = lowpass
        self.vibrato = vibrato
        self.noise = noise      # (low-pass Hz, gain) of a breath noise
        self.cache = {}

    def note(self, midi, n_on, cents=0.0, rng=None):
        key = (midi, n_on, cents)
        if key in self.cache:
            return self.cache[key]
        env = _envelope(n_on, self.env)
        n = len(env)
        f = hz(midi, cents)
        signal = [0.0] * n
        for kind, mult, g, duty in self.waves:
            wave = _wave(kind, _phases(f * mult, n, self.vibrato), duty)
            signal = [s + g * w for s, w in zip(signal, wave)]
        if self.noise and rng is not None:
            breath = _lowpass([rng.random() * 2.0 - 1.0 for _ in range(n)], self.noise[0])
            signal = [s + self.noise[1] * b for s, b in zip(signal, breath)]
        if self.lowpass:
            signal = _lowpass(signal, self.lowpass)
        out = [s * e for s, e in zip(signal, env)]
        self.cache[key] = out
        return out


# --- drums (rendered once per track) ---
def _drum(name, rng):
    n = {"kick": 0.25, "snare": 0.25, "hat": 0.1, "doum": 0.5, "tek": 0.15, "shaker": 0.15,
         "brush": 0.5}[name]
    n = synth.count(n)
    from .synth import env, hp, lp, mix, mul, noise, osc, sweep
    if name == "kick":
        return mul(osc("sin", sweep(150, 45, "exp", 0.12, n)), env(n, 0, 0, 80))
    if name == "snare":
        return mix(n, (mul(hp(noise(rng, n), 1500), env(n, 0, 0, 60)), 1.0),
                   (mul(osc("tri", (185.0, n)), env(n, 0, 0, 40)), 0.5))
    if name == "hat":
        return mul(hp(noise(rng, n), 7000), env(n, 0, 0, 15))
    if name == "doum":
        return mul(osc("sin", sweep(95, 60, "exp", 0.15, n)), env(n, 0, 0, 120))
    if name == "tek":
        return mix(n, (mul(lp(hp(noise(rng, n), 2500), 6000), env(n, 0, 0, 25)), 1.0),
                   (mul(osc("sin", (700.0, n)), env(n, 0, 0, 20)), 1.0))
    if name == "shaker":
        return mul(hp(noise(rng, n), 5000), env(n, 0, 0, 30))
    return mul(hp(lp(noise(rng, n), 3000), 800), env(n, 20, 0, 100))


# --- the sequencer ---
class Track:
    def __init__(self, ident, bpm, bars):
        self.rng = XorShift32(ident)
        self.eighth = 60.0 / bpm / 2.0
        self.bars = bars
        self.length = int(round(bars * 8 * self.eighth * SR))
        self.left = [0.0] * (self.length + TAIL)
        self.right = [0.0] * (self.length + TAIL)

    def at(self, eighths):
        return int(round(eighths * self.eighth * SR))

    def add(self, signal, start, gain, pan=0.0):
        gl, gr = gain * min(1.0, 1.0 - pan), gain * min(1.0, 1.0 + pan)
        end = min(start + len(signal), len(self.left))
        signal = signal[:end - start]
        self.left[start:end] = [a + gl * b for a, b in zip(self.left[start:end], signal)]
        self.right[start:end] = [a + gr * b for a, b in zip(self.right[start:end], signal)]

    def play(self, inst, midi, start_eighth, eighths, gain, pan=0.0, cents=0.0, echo=None):
        start = self.at(start_eighth)
        n_on = self.at(start_eighth + eighths) - start
        note = inst.note(midi, n_on, cents, self.rng)
        self.add(note, start, gain, pan)
        if echo:
            delay, feedback, repeats = echo
            for k in range(1, repeats + 1):
                self.add(note, start + self.at(delay * k), gain * feedback ** k, pan=0.4 if k % 2 else -0.4)

    def melody(self, inst, text, gain, **kw):
        position = 0
        for bar in text.split("/"):
            bar_start = position
            for token in bar.split():
                name, length = token.split(":")
                length = int(length)
                if name != "r":
                    self.play(inst, note_midi(name), position, length, gain, **kw)
                position += length
            assert position - bar_start == 8, "a bar of the melody is not 8 eighths: " + bar
        assert position == 8 * self.bars

    def pattern(self, inst, chords, steps, octave, gain, **kw):
        """One token per eighth, repeated every bar: a chord tone ('R', '3',
        '5', '8', or with an octave digit 'R2'), or 'r' for a rest."""
        tokens = steps.split()
        for bar in range(self.bars):
            for i, token in enumerate(tokens):
                if token == "r":
                    continue
                ch = chord(chords_at(chords, bar, i))
                degree, oct_ = (token[0], int(token[1:])) if len(token) > 1 else (token, octave)
                self.play(inst, tone(ch, degree, oct_), bar * 8 + i, 1, gain, **kw)

    def pads(self, inst, chords, octave, gain, cents=0.0, pan=0.0):
        """The chord's triad held for the whole bar (or each half of a split bar)."""
        for bar, entry in enumerate(chords):
            halves = entry.split("+")
            length = 8 // len(halves)
            for k, name in enumerate(halves):
                ch = chord(name)
                for degree in ("R", "3", "5"):
                    self.play(inst, tone(ch, degree, octave), bar * 8 + k * length, length, gain,
                              pan=pan, cents=cents)

    def drums(self, name, steps, gain):
        hit = _drum(name, self.rng)
        for bar in range(self.bars):
            for i, step in enumerate(steps):
                if step == "x":
                    self.add(hit, self.at(bar * 8 + i), gain)

    def finish(self, peak=0.8):
        """Wraps the tails past the end onto the start, normalises both
        channels together and returns (left, right) of exactly N bars."""
        n = self.length
        out = []
        for ch in (self.left, self.right):
            body = ch[:n]
            tail = ch[n:]
            body[:len(tail)] = [a + b for a, b in zip(body, tail)]
            out.append(body)
        top = max(max(abs(x) for x in out[0]), max(abs(x) for x in out[1]))
        scale = peak / top if top > 0 else 1.0
        return [x * scale for x in out[0]], [x * scale for x in out[1]]


def chords_at(chords, bar, eighth):
    entry = chords[bar]
    if "+" in entry:
        first, second = entry.split("+")
        return first if eighth < 4 else second
    return entry


def _sq(duty):
    return [("sqr", 1.0, 1.0, duty)]


# --- the tracks ---
def brimble(ident):
    t = Track(ident, 120, 8)
    chords = ["C", "G", "Am", "F", "C", "G", "F+G", "C"]
    lead = Instrument(_sq(0.25), ("adsr", 5, 120, 0.6, 80), vibrato=(5.0, 12.0, 0.15))
    bass = Instrument([("tri", 1.0, 1.0, 0.5)], ("adsr", 2, 200, 0.4, 60))
    arp = Instrument(_sq(0.125), ("adsr", 2, 80, 0.2, 40))
    t.melody(lead, "E5:2 G5:2 C6:2 G5:2 / D5:2 G5:2 B5:4 / C5:2 E5:2 A5:2 E5:2 / F5:2 A5:2 C6:2 A5:2 / "
                   "E5:2 G5:2 C6:3 D6:1 / B5:2 G5:2 D5:4 / A5:2 F5:2 B5:2 G5:2 / C6:6 r:2", 0.30)
    t.pattern(bass, chords, "R2 r R3 R2 r R2 R3 r", 2, 0.30)
    t.pattern(arp, chords, "R 3 5 3 R 3 5 3", 4, 0.10, pan=0.3)
    t.drums("kick", "x...x...", 0.45)
    t.drums("snare", "..x...x.", 0.25)
    t.drums("hat", "xxxxxxxx", 0.07)
    return t.finish()


def city(ident):
    t = Track(ident, 128, 8)
    chords = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
    lead = Instrument(_sq(0.5), ("adsr", 5, 100, 0.7, 120), lowpass=3000)
    bass = Instrument([("saw", 1.0, 1.0, 0.5)], ("adsr", 3, 150, 0.5, 50), lowpass=700)
    pad = Instrument([("saw", 1.0, 1.0, 0.5)], ("adsr", 150, 300, 0.7, 300), lowpass=1500)
    arp = Instrument(_sq(0.125), ("adsr", 2, 80, 0.2, 40))
    t.melody(lead, "A4:3 C5:1 E5:2 D5:2 / C5:2 A4:2 F4:4 / G4:3 C5:1 E5:2 G5:2 / D5:6 r:2 / "
                   "A4:3 C5:1 E5:2 A5:2 / G5:2 F5:2 C5:4 / B4:2 D5:2 G5:2 D5:2 / E5:4 G#4:2 B4:2", 0.26,
             echo=(1.5, 0.35, 3))
    t.pattern(bass, chords, "R2 R2 R2 R2 R2 R2 R2 R2", 2, 0.30)
    t.pads(pad, chords, 3, 0.12, cents=-7.0, pan=-1.0)
    t.pads(pad, chords, 3, 0.12, cents=7.0, pan=1.0)
    t.pattern(arp, chords, "R 5 8 5 3 5 8 5", 4, 0.08)
    t.drums("kick", "x.x.x.x.", 0.5)
    t.drums("snare", "..x...x.", 0.25)
    t.drums("hat", ".x.x.x.x", 0.08)
    return t.finish()


def desert(ident):
    t = Track(ident, 100, 8)
    chords = ["D"] * 8
    pluck = Instrument([("saw", 1.0, 1.0, 0.5)], ("exp", 2, 300, 40), lowpass=2500)
    drone = Instrument([("saw", 1.0, 1.0, 0.5)], ("adsr", 150, 1, 1.0, 150), lowpass=600)
    bass = Instrument([("tri", 1.0, 1.0, 0.5)], ("adsr", 2, 200, 0.4, 60))
    t.melody(pluck, "D5:1 Eb5:1 F#5:2 G5:2 F#5:2 / Eb5:2 D5:2 C5:2 D5:2 / A4:1 Bb4:1 C5:2 D5:2 Eb5:2 / "
                    "D5:6 r:2 / A5:2 G5:1 F#5:1 G5:2 A5:2 / Bb5:2 A5:2 G5:2 F#5:2 / "
                    "G5:1 F#5:1 Eb5:2 F#5:2 Eb5:1 D5:1 / D5:8", 0.32)
    for name in ("D3", "A3"):
        t.play(drone, note_midi(name), 0, 64, 0.06)
    t.pattern(bass, chords, "R2 r r r R2 R2 r r", 2, 0.22)
    t.drums("doum", "x...xx..", 0.5)
    t.drums("tek", "..x...x.", 0.22)
    t.drums("shaker", "xxxxxxxx", 0.05)
    return t.finish()


def hills(ident):
    t = Track(ident, 84, 8)
    chords = ["G", "Em", "C", "D", "G", "Bm", "C+D", "G"]
    flute = Instrument([("sin", 1.0, 1.0, 0.5), ("sin", 2.0, 0.2, 0.5)], ("adsr", 60, 100, 0.8, 200),
                       vibrato=(5.5, 15.0, 0.2), noise=(2000, 0.05))
    harp = Instrument([("tri", 1.0, 1.0, 0.5)], ("exp", 1, 400, 100))
    pad = Instrument([("tri", 1.0, 1.0, 0.5)], ("adsr", 400, 1, 1.0, 400))
    t.melody(flute, "D5:3 B4:1 D5:2 E5:2 / G5:4 E5:2 D5:2 / E5:2 G5:2 A5:2 G5:2 / F#5:6 r:2 / "
                    "D5:3 B4:1 D5:2 G5:2 / F#5:4 D5:2 B4:2 / C5:2 E5:2 D5:2 A4:2 / G4:6 r:2", 0.30)
    t.pattern(harp, chords, "R3 33 53 R4 53 33 R3 33", 3, 0.14)
    t.pads(pad, chords, 3, 0.10, cents=-5.0, pan=-1.0)
    t.pads(pad, chords, 3, 0.10, cents=5.0, pan=1.0)
    t.drums("kick", "x.......", 0.25)
    t.drums("brush", "....x...", 0.12)
    return t.finish()
