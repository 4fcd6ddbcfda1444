"""Skies and silhouettes of the three level themes ("zht" night city, "pp"
desert, "mm" misty hills), drawn at any size: the level's sky and parallax
layers, and the same scenes at menu scale for level select."""
import math

from .canvas import Canvas
from .det import value_noise
from .palette import c

SKIES = {"zht": ["K1", "P0"], "pp": ["C2", "C3", "Y3"], "mm": ["C0", "C1", "M2"]}


def sky(cv, theme, rng, stars=True, clear_top=0):
    """The theme's sky gradient with its moon or sun. The moon or sun sits
    wholly below row clear_top (a card's caption band covers the rows above)."""
    cv.vgrad(0, 0, cv.w, cv.h, SKIES[theme])
    w, h = cv.w, cv.h

    def below_band(cy, r):
        return max(cy, clear_top + r + 2) if clear_top else cy

    if theme == "zht":
        if stars:
            for _ in range(w * h // 300):
                x, y = rng.randint(0, w - 1), rng.randint(0, h * 2 // 3)
                cv.set(x, y, "W0" if rng.chance(0.3) else "K5")
        r = max(5, h * 22 // 240)
        moon(cv, w * 330 // 416, below_band(h * 50 // 240, r), r)
    elif theme == "pp":
        r = max(6, h * 26 // 240)
        cx, cy = w * 90 // 416, below_band(h * 60 // 240, r + 2)
        cv.disc(cx, cy, r + 2, "Y3")
        cv.disc(cx, cy, r, "Y2")
    else:
        r = max(6, h * 24 // 240)
        cx, cy = w * 300 // 416, below_band(h * 70 // 240, r)
        cv.disc(cx, cy, r, "Y3")
        for band in range(3):
            by = cy - r + band * r * 2 // 3 + r // 3
            for y in range(by, by + max(2, r // 4)):
                for x in range(cx - r - 4, cx + r + 5):
                    if cv.get(x, y)[3]:
                        cv.set(x, y, cv.dither(x, y, cv.get(x, y), "M2", 0.5))


def moon(cv, cx, cy, r):
    cv.disc(cx, cy, r, "Y3")
    cv.disc(cx + r * 0.35, cy - r * 0.1, r * 0.25, "S3")
    cv.disc(cx - r * 0.3, cy + r * 0.35, r * 0.18, "S3")
    cv.disc(cx - r * 0.2, cy - r * 0.45, r * 0.12, "S3")


def skyline(cv, rng, top, bottom, colour, edge=None, window="Y1", window_rate=0.04, extras=False):
    """Buildings whose roofs lie between rows top and bottom, solid below."""
    x = -rng.randint(0, 20)
    while x < cv.w:
        bw = rng.randint(cv.w // 40 + 8, cv.w // 16 + 12)
        roof = rng.randint(top, bottom)
        cv.rect(x, roof, bw, cv.h - roof, colour)
        if edge:
            cv.rect(x, roof, 1, cv.h - roof, edge)
            cv.rect(x, roof, bw, 1, edge)
        if extras and rng.chance(0.35):
            if rng.chance(0.5):
                ax = x + bw // 2
                cv.rect(ax, roof - bw // 3, 1, bw // 3, edge or colour)
                cv.set(ax, roof - bw // 3 - 1, "R2")
            else:
                tx = x + rng.randint(2, max(2, bw - 12))
                cv.rect(tx + 1, roof - 10, 9, 7, colour)
                cv.rect(tx, roof - 11, 11, 2, edge or colour)
                cv.rect(tx + 2, roof - 3, 1, 3, colour)
                cv.rect(tx + 7, roof - 3, 1, 3, colour)
        for wy in range(roof + 4, cv.h - 2, 6):
            for wx in range(x + 3, x + bw - 3, 5):
                if rng.chance(window_rate):
                    cv.rect(wx, wy, 2, 2, window) if extras else cv.set(wx, wy, window)
        x += bw + rng.randint(0, 6)


def dunes(cv, rng, base, amplitude, colour, ridge=None, phase=0.0):
    w = cv.w
    k1, k2 = rng.uniform(1.5, 2.5), rng.uniform(3.5, 5.5)
    for x in range(w):
        t = x / w * 2 * math.pi
        y0 = int(base - amplitude * (0.6 * math.sin(k1 * t + phase) + 0.4 * math.sin(k2 * t + 2 * phase)))
        cv.rect(x, y0, 1, cv.h - y0, colour)
        if ridge:
            cv.set(x, y0, ridge)


def pyramid(cv, cx, base_y, half, colour, light=None):
    cv.poly([(cx - half, base_y), (cx, base_y - half * 0.8), (cx + half, base_y)], colour)
    if light:
        cv.poly([(cx - half * 0.55, base_y - half * 0.35), (cx, base_y - half * 0.8), (cx, base_y)], light)


def peaks(cv, rng, top, bottom, colour, snow=None, count=7):
    w = cv.w
    points = [(0, rng.randint(top, bottom))]
    step = w / count
    for i in range(count):
        px = (i + 0.5) * step + rng.uniform(-step / 4, step / 4)
        points.append((px, rng.randint(top, (top + bottom) // 2)))
        points.append(((i + 1) * step, rng.randint((top + bottom) // 2, bottom)))
    for x in range(w):
        for i in range(len(points) - 1):
            (xa, ya), (xb, yb) = points[i], points[i + 1]
            if xa <= x <= xb:
                y0 = int(ya + (yb - ya) * (x - xa) / max(1e-6, xb - xa))
                break
        else:
            y0 = bottom
        cv.rect(x, y0, 1, cv.h - y0, colour)
        if snow:
            for i in range(1, len(points) - 1, 2):
                if abs(x - points[i][0]) < (cv.h - points[i][1]) * 0.08 and y0 < top + (bottom - top) // 3:
                    cv.rect(x, y0, 1, 3, snow)


def hills(cv, rng, base, amplitude, colour):
    dunes(cv, rng, base, amplitude, colour)


def pines(cv, rng, base_fn, colour, count, size):
    for _ in range(count):
        x = rng.randint(0, cv.w - 1)
        y = base_fn(x)
        s = rng.randint(size // 2, size)
        cv.poly([(x - s * 0.35, y + 1), (x, y - s), (x + s * 0.35, y + 1)], colour)


def ground_line(cv, x):
    for y in range(cv.h):
        if cv.get(x, y)[3] and cv.get(x, y) == cv.get(x, cv.h - 1):
            return y
    return cv.h


def mist_over(cv, y0, height, seed, alpha_max, bands, colour="M2"):
    """Mist drawn into an opaque picture: where the mist is thick, the Bayer
    dither turns that share of the pixels into the mist colour, so the
    picture stays opaque (blitting translucent mist would punch holes)."""
    mist = Canvas(cv.w, height)
    mist_bands(mist, seed, alpha_max, bands)
    for y in range(height):
        for x in range(cv.w):
            a = mist.get(x, y)[3]
            if a and cv.opaque(x, y0 + y):
                cv.set(x, y0 + y, cv.dither(x, y0 + y, cv.get(x, y0 + y), colour, a / 255.0))


def mist_bands(cv, seed, alpha_max=110, bands=3):
    w, h = cv.w, cv.h
    for y in range(h):
        band = 0.5 + 0.5 * math.sin(y / h * bands * 2 * math.pi)
        for x in range(w):
            n = value_noise(x, y, 16, seed, wrap_x=w // 16, wrap_y=0)
            a = int(alpha_max * band * n)
            if a > 8:
                cv.set(x, y, c("W0", a))


# --- whole scenes at menu scale ---
def backdrop(cv, theme, rng, detail=True, clear_top=0):
    """A whole, opaque scene of the theme (every pixel is drawn)."""
    w, h = cv.w, cv.h
    sky(cv, theme, rng, clear_top=clear_top)
    if theme == "zht":
        skyline(cv, rng, h * 35 // 100, h * 60 // 100, "K2", window_rate=0.05)
        skyline(cv, rng, h * 55 // 100, h * 80 // 100, "K1", edge="K2", window_rate=0.12, extras=detail)
    elif theme == "pp":
        dunes(cv, rng, h * 70 // 100, h * 6 // 100, "S1")
        pyramid(cv, w * 30 // 100, h * 72 // 100, w * 12 // 100, "S0")
        pyramid(cv, w * 72 // 100, h * 74 // 100, w * 8 // 100, "S0")
        dunes(cv, rng, h * 85 // 100, h * 5 // 100, "S2", ridge="S3", phase=1.3)
    else:
        peaks(cv, rng, h * 30 // 100, h * 65 // 100, "M1", snow="M2")
        hills(cv, rng, h * 78 // 100, h * 8 // 100, "M0")
        if detail:
            pines(cv, rng, lambda x: ground_line(cv, x), "G0", w // 12, h // 8)
        # The mist thins out above the bottom rows, where menu footers are read.
        mist_over(cv, h * 70 // 100, h * 19 // 100, 7, 90, 1)


def menu_silhouettes(cv, colour):
    """Tower, pyramid and peaks along the bottom of the menu backdrop."""
    w, h = cv.w, cv.h
    cv.poly([(0, h), (0, h - 40), (30, h - 62), (55, h - 38), (80, h - 55), (110, h - 30), (110, h)], colour)
    cv.rect(135, h - 75, 50, 75, colour)
    cv.rect(145, h - 95, 30, 20, colour)
    cv.poly([(143, h - 95), (160, h - 112), (177, h - 95)], colour)
    cv.disc(160, h - 85, 7, "P0")
    cv.disc(160, h - 85, 5, colour)
    pyramid(cv, 250, h, 75, colour)
    cv.rect(0, h - 14, w, 14, colour)


def feature(cv, theme):
    """The level's main feature, for the level-select cards (96x64)."""
    w, h = cv.w, cv.h
    if theme == "zht":
        cv.rect(38, 22, 20, 42, "K3")
        cv.rect(36, 20, 24, 3, "K4")
        cv.disc(48, 32, 7, "Y3")
        cv.ring(48, 32, 7, 6, "K0")
        cv.line(48, 32, 48, 27, "K0")
        cv.line(48, 32, 52, 32, "K0")
        cv.rect(10, 48, 16, 3, "B0")
        cv.rect(70, 44, 16, 3, "B0")
    elif theme == "pp":
        for i, (tw, ty) in enumerate(((60, 56), (46, 50), (32, 44), (18, 38))):
            cv.rect(48 - tw // 2, ty, tw, 6, "S3" if i % 2 == 0 else "S2")
        cv.rect(47, 22, 2, 16, "K3")
        for a in range(4):
            ang = a * math.pi / 2 + 0.4
            cv.line(48, 22, int(48 + 9 * math.cos(ang)), int(22 + 9 * math.sin(ang)), "R1" if a % 2 else "Y1")
        cv.disc(48, 22, 2, "Y2")
    else:
        cv.poly([(0, h), (0, 44), (22, 44), (40, 56), (56, 56), (74, 48), (96, 48), (96, h)], "G1")
        cv.poly([(0, 46), (22, 46), (40, 58), (56, 58), (74, 50), (96, 50), (96, 52), (0, 52)], "G2")
        cv.rect(30, 40, 36, 2, "O1")
        cv.poly([(46, 42), (50, 42), (52, 56), (44, 56)], "M0")
        # Two floating rocks: one over the west hill, one high over the log,
        # both clear of the sun and its mist bands (x 59 and beyond).
        cv.rect(18, 28, 12, 4, "G1")
        cv.rect(42, 24, 12, 4, "G1")
