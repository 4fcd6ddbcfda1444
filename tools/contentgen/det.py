"""Deterministic randomness: every asset owns an xorshift32 generator whose
start state is the 32-bit FNV-1a hash of the asset's ID, so adding or
reordering assets never changes another asset's bytes. Nothing here reads a
clock or the system's random source."""


def fnv1a(text):
    h = 0x811C9DC5
    for byte in text.encode("utf-8"):
        h ^= byte
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h


class XorShift32:
    def __init__(self, key):
        seed = fnv1a(key) if isinstance(key, str) else key & 0xFFFFFFFF
        self.state = seed or 0x9E3779B9  # xorshift never leaves the zero state

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def random(self):
        """A float in [0, 1)."""
        return self.next() / 4294967296.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.random()

    def randint(self, lo, hi):
        """An integer in [lo, hi], both included."""
        return lo + self.next() % (hi - lo + 1)

    def chance(self, p):
        return self.random() < p


def hash2(x, y, seed):
    """Integer hash of a lattice point, in [0, 1): the base of value noise."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 4294967296.0


def value_noise(x, y, cell, seed, wrap_x=0, wrap_y=0):
    """Smooth value noise at (x, y) over a lattice of `cell` pixels; with
    wrap_x / wrap_y (in lattice cells) the noise tiles seamlessly."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx // 1), int(gy // 1)
    fx, fy = gx - x0, gy - y0
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)

    def at(ix, iy):
        if wrap_x:
            ix %= wrap_x
        if wrap_y:
            iy %= wrap_y
        return hash2(ix, iy, seed)

    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx
    return a + (b - a) * fy
