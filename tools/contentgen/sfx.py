"""Recipes of the sound effects. Each recipe takes the asset's own generator
and the sample count and returns the raw mono mix; the tool then applies the
5-ms end fade (unless the sound loops) and normalises to the table's peak."""
import math

from .synth import (count, env, fade_tail, hp, lin0, lp, mix, mul, noise, osc, pad,
                    sweep, tremolo, vibrato)

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(name):
    """'C5', 'F#4' or 'Eb5' -> Hz (C4 = MIDI 60, A4 = 440 Hz)."""
    midi = note_midi(name)
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def note_midi(name):
    step = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def _decaying_noise(rng, n, tau, lp_hz=None, hp_hz=None, attack=0.0):
    s = noise(rng, n)
    if lp_hz is not None:
        s = lp(s, lp_hz)
    if hp_hz is not None:
        s = hp(s, hp_hz)
    return mul(s, env(n, attack, 0, tau))


def _thump(n, a, b, seconds, tau, attack=0.0):
    return mul(osc("sin", sweep(a, b, "exp", seconds, n)), env(n, attack, 0, tau))


def jump(rng, n):
    return mul(osc("sqr", sweep(250, 600, "exp", 0.12, n)), env(n, 2, 0, 60))


def land(rng, n):
    return mix(n, (_decaying_noise(rng, n, 40, lp_hz=400), 1.0), (_thump(n, 110, 55, 0.1, 50), 0.8))


def fist_hit(rng, n):
    return mix(n, (_decaying_noise(rng, n, 30, lp_hz=2000), 1.0), (_thump(n, 160, 60, 0.12, 60), 0.9))


def footstep(rng, n):
    return _decaying_noise(rng, n, 15, lp_hz=800, attack=1)


def death(rng, n):
    tone = osc("sqr", vibrato(sweep(600, 80, "exp", 0.7, n), 8.0, 50.0))
    tone = mul(tone, env(n, 5), lin0(n, 0.8, 0.005))
    return mix(n, (tone, 1.0), (_decaying_noise(rng, n, 150, lp_hz=3000), 0.5))


def punch(rng, n):
    s = lp(noise(rng, n), sweep(600, 2000, "exp", 0.1, n))
    return mul(hp(s, 300), env(n, 10, 0, 40))


def charge_loop(rng, n):
    # Whole cycles of every part fit the loop (55 and 56 saw cycles, 6 of the
    # tremolo); the filter is run over a first pass so the loop starts in its
    # steady state and the seam is inaudible.
    both = 2 * n
    s = mix(both, (osc("saw", (110.0, both)), 0.5), (osc("saw", (112.0, both)), 0.5))
    s = lp(s, 900)
    return mul(s[n:], tremolo(n, 12.0, 0.4))


def charge_full(rng, n):
    s = mix(n, (osc("sin", (1568.0, n)), 1.0), (osc("sin", (2352.0, n)), 0.6), (osc("sqr", (3136.0, n)), 0.2))
    return mul(s, env(n, 1, 0, 80))


def charged_punch(rng, n):
    s = mul(lp(noise(rng, n), sweep(300, 3000, "exp", 0.2, n)), env(n, 10, 0, 80))
    return mix(n, (s, 1.0), (_thump(n, 90, 40, 0.3, 120), 0.9))


def hit_player(k):
    """hitPlayer5 .. hitPlayer1: a fist hit with a falling tone per health step."""
    hz = {5: 440.0, 4: 494.0, 3: 554.0, 2: 622.0, 1: 698.0}[k]

    def build(rng, n):
        hit = pad(fist_hit(rng, count(0.15)), n)
        tone = mul(osc("sqr", sweep(hz, 0.7 * hz, "exp", 0.15, n), duty=0.125), env(n, 2, 0, 60))
        parts = [(hit, 0.8), (tone, 0.5)]
        if k == 1:
            parts.append((_decaying_noise(rng, n, 80, lp_hz=1500), 0.5))
        return mix(n, *parts)
    return build


def box_hit(rng, n):
    s = mul(mix(n, (osc("sin", (220.0, n)), 1.0), (osc("sin", (330.0, n)), 0.7)), env(n, 1, 0, 40))
    crack = _decaying_noise(rng, n, 8, lp_hz=3000, hp_hz=1000)
    return mix(n, (s, 1.0), (crack, 0.6))


def explosion(rng, n):
    rumble = mul(lp(noise(rng, n), sweep(4000, 200, "exp", 1.0, n)), env(n, 2, 0, 350))
    s = mix(n, (rumble, 1.0), (_thump(n, 60, 30, 0.8, 400), 1.0))
    # Driven hard into the soft clip: a dense blast that sounds big at a low
    # peak, so a cluster of boxes going off together stays below full scale.
    top = max(abs(x) for x in s)
    return [math.tanh(4.0 * x / top) / math.tanh(4.0) for x in s]


def powerup_hit(rng, n):
    s = mul(mix(n, (osc("sin", (1760.0, n)), 1.0), (osc("sin", (2640.0, n)), 0.5)), env(n, 1, 0, 50))
    return mix(n, (s, 1.0), (_decaying_noise(rng, n, 8, hp_hz=4000), 0.3))


def speed_up(rng, n):
    s = lp(osc("saw", sweep(300, 1200, "exp", 0.35, n)), 3000)
    return mul(s, tremolo(n, 18.0, 0.5), env(n, 5), fade_tail(n, 0.15))


def jump_up(rng, n):
    step = count(0.09)
    parts = []
    for i, name in enumerate(("C5", "E5", "G5", "C6")):
        blip = mul(osc("sqr", (note_hz(name), step)), env(step, 2, 0, 60))
        parts.append((blip, 1.0, i * step))
    rise = mul(osc("sin", sweep(220, 440, "lin", 0.36, n)), lin0(n, 0.45))
    parts.append((rise, 0.3))
    return mix(n, *parts)


def range_up(rng, n):
    s = lp(osc("saw", sweep(110, 330, "exp", 0.4, n)), 1200)
    s = mul(s, env(n, 5), fade_tail(n, 0.1))
    start = count(0.3)
    m = n - start
    ping = mul(osc("sin", (1320.0, m)), env(m, 1, 0, 150))
    return mix(n, (s, 1.0), (ping, 0.3, start))


def hp_up(rng, n):
    parts = []
    for i, name in enumerate(("G5", "B5", "D6", "G6")):
        start = count(0.08 * i)
        m = n - start
        f = note_hz(name)
        bell = mix(m, (osc("sin", (f, m)), 1.0), (osc("sin", (2 * f, m)), 0.3))
        parts.append((mul(bell, env(m, 2, 0, 200)), 1.0, start))
    return mix(n, *parts)


def hiss(rng, n):
    s = hp(noise(rng, n), 3000)
    s = [x * (0.3 + 0.7 * i / (n - 1)) for i, x in enumerate(s)]
    click = count(0.002)
    parts = [(s, 1.0)]
    for _ in range(25):
        at = rng.randint(0, n - click - 1)
        parts.append((noise(rng, click), 0.8, at))
    return mix(n, *parts)


def ui_move(rng, n):
    s = osc("sqr", sweep(880, 1320, "lin", 0.04, n))
    return mul(s, env(n, 2, 20), lin0(n, 0.06, 0.022))


def ui_select(rng, n):
    first = count(0.07)
    second = n - first
    a = mul(osc("sqr", (660.0, first), duty=0.25), env(first, 2, 0, 40))
    b = mul(osc("sqr", (990.0, second), duty=0.25), env(second, 2, 0, 40))
    return a + b


def ui_back(rng, n):
    s = osc("tri", sweep(660, 330, "exp", 0.12, n))
    return mul(s, env(n, 2), lin0(n, 0.14, 0.002))


def default_beep(rng, n):
    return mul(osc("sin", (1000.0, n)), env(n, 5), lin0(n, 0.1, 0.005))
