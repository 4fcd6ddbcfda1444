"""Level art: the tiles of the three themes (16x16, seamless in both
directions; "thin" tiles repeat every 8 px vertically), decor and mechanism
sprites, skies and parallax layers. Level art is 16 px per 100 world units.
The parallax layers are drawn on their full canvases and then cut to the part
that is not clear, in a one-pixel clear frame (Canvas.trimmed): their quads in
the level files cover only that part, at the same world size per pixel as
before the cut."""
import math

from . import scenery
from .art_fight import _spring_sheet, shade_edges
from .canvas import Canvas
from .det import value_noise
from .glyphs import draw_text
from .palette import c


def _specks(cv, rng, colours, count):
    for _ in range(count):
        cv.set(rng.randint(0, cv.w - 1), rng.randint(0, cv.h - 1), colours[rng.randint(0, len(colours) - 1)])


def _blocks(fill, mortar, bw, bh, light=None, size=16):
    cv = Canvas(size, size, fill)
    for y in range(size):
        row = y // bh
        for x in range(size):
            xo = (x + (bw // 2 if row % 2 else 0)) % bw
            if y % bh == bh - 1 or xo == bw - 1:
                cv.set(x, y, mortar)
            elif light and (y % bh == 0 or xo == 0):
                cv.set(x, y, light)
    return cv


def _thin(rows, legend):
    """A 16x16 tile from an 8-row pattern repeated twice."""
    cv = Canvas(16, 16)
    cv.draw_map(0, 0, rows + rows, legend)
    return cv


def sky(theme):
    """A level sky (416x240 for 5200x3000 world units) of one theme."""
    def build(rng):
        cv = Canvas(416, 240)
        scenery.sky(cv, theme, rng)
        return cv
    return build


# --- ZeroHourTower ---
def zht_street(rng):
    cv = Canvas(16, 16, "K2")
    _specks(cv, rng, ["K3"], 14)
    return cv


def zht_brick(rng):
    return _blocks("R0", "K1", 8, 4)


def zht_windows(rng):
    cv = Canvas(32, 32, "K1")
    cv.rect(0, 0, 32, 1, "K2")
    for i, (x, y) in enumerate(((5, 4), (21, 4), (5, 20), (21, 20))):
        cv.rect(x - 1, y - 1, 8, 10, "K2")
        cv.rect(x, y, 6, 8, "K2" if i == 3 else "Y2")
        if i != 3:
            cv.rect(x, y, 6, 1, "Y3")
            cv.rect(x + 2, y, 1, 8, "Y1")
    return cv


def zht_girder(rng):
    # A light top edge over a mid-blue beam: the floors must read against the
    # dark tower facade and the night sky behind them.
    return _thin(["6666666666666666", "5555555555555555", "1111111111111111", "1511111511111115",
                  "1111111111111111", "bbbbbbbbbbbbbbbb", "3333333333333333", "kkkkkkkkkkkkkkkk"],
                 {"6": "K6", "5": "K5", "1": "B1", "b": "B0", "3": "K3", "k": "K0"})


def zht_awning(rng):
    row = "".join("r" if (x // 4) % 2 == 0 else "w" for x in range(16))
    return _thin([row] * 7 + ["k" * 16], {"r": "R1", "w": "W0", "k": "K0"})


def zht_tower_facade(rng):
    # Dark stone, so the light tops of the floors in front of it stand out.
    return _blocks("K2", "K1", 8, 8, light="K3")


def _updraft_tile(fill, core, edge):
    """A 16x16 tile of an updraft: a faint fill with one upward chevron, a
    2-px opaque core with an opaque edge, so it reads on light and dark
    backgrounds alike."""
    cv = Canvas(16, 16, fill)
    chevron = Canvas(16, 16)
    for i in range(6):
        for t in range(2):
            chevron.set(7 - i, 5 + i + t, core)
            chevron.set(8 + i, 5 + i + t, core)
    chevron.outline(edge)
    cv.blit(chevron, 0, 0)
    return cv


def zht_lift_beam(rng):
    return _updraft_tile(c("Y2", 64), "Y3", "O1")


def zht_clock_face(rng):
    cv = Canvas(112, 112)
    cv.disc(56, 56, 55, "K0")
    cv.disc(56, 56, 52, "Y3")
    cv.ring(56, 56, 49, 47, "S2")
    for i in range(12):
        a = i * math.pi / 6
        for r in range(40, 47):
            cv.rect(int(56 + r * math.sin(a)) - (1 if i % 3 == 0 else 0), int(56 - r * math.cos(a)), 2 if i % 3 == 0 else 1, 2 if i % 3 == 0 else 1, "K0")
    draw_text(cv, 48, 19, "XII", 1, "K0", outline=None)
    cv.disc(56, 56, 3, "K3")
    return cv


def zht_clock_hand(rng):
    cv = Canvas(96, 8)
    cv.rect(14, 3, 70, 2, "K3")
    cv.rect(14, 2, 70, 1, "K4")
    cv.poly([(83, 1), (95, 4), (83, 7)], "K3")
    cv.rrect(1, 1, 14, 6, 2, "K3")
    cv.disc(48, 4, 3, "Y1")
    cv.set(47, 3, "Y2")
    cv.outline("K0")
    return cv


def zht_hover_car(rng):
    cv = Canvas(48, 12)
    cv.rect(2, 3, 44, 2, "K4")
    cv.rect(1, 5, 46, 3, "K2")
    cv.poly([(12, 3), (18, 0), (30, 0), (34, 3)], "C3")
    cv.rect(19, 0, 1, 3, "K2")
    cv.rect(4, 8, 40, 1, "P2")
    cv.rect(6, 9, 36, 1, c("C2", 160))
    cv.rect(10, 10, 28, 1, c("C2", 96))
    cv.set(45, 5, "Y2")
    cv.set(2, 5, "R2")
    return cv


def _neon(lit):
    cell = Canvas(64, 20)
    tube, glow, core = ("P2", "C2", "W0") if lit else ("K3", "K3", "K3")
    draw_text(cell, 24, 6, "BRAWL", 1, core, outline=tube if lit else None)
    fist = Canvas(64, 20)
    fist.rrect(6, 6, 10, 8, 2, core)
    fist.rect(3, 8, 3, 4, core)
    if lit:
        fist.outline(glow)
    cell.blit(fist, 0, 0)
    cell.frame(1, 1, 62, 18, tube)
    return cell


def zht_neon(rng):
    cv = Canvas(128, 20)
    cv.blit(_neon(True), 0, 0)
    cv.blit(_neon(False), 64, 0)
    return cv


def zht_lamp(rng):
    cv = Canvas(16, 48)
    cv.disc(8, 7, 7, c("Y3", 128))
    cv.rect(7, 10, 2, 36, "K3")
    cv.rect(5, 45, 6, 3, "K3")
    cv.rect(4, 4, 8, 5, "Y2")
    cv.rect(3, 3, 10, 1, "K3")
    cv.rect(6, 2, 4, 1, "K3")
    return cv


def zht_skyline_far(rng):
    cv = Canvas(960, 256)
    scenery.skyline(cv, rng, 20, 140, "K2", window="Y1", window_rate=0.02)
    return cv.trimmed()


def zht_skyline_near(rng):
    cv = Canvas(1024, 288)
    scenery.skyline(cv, rng, 60, 200, "K1", edge="K2", window="Y2", window_rate=0.08, extras=True)
    return cv.trimmed()


# --- PinwheelPyramid ---
def pp_sand(rng):
    cv = Canvas(16, 16, "S2")
    for x in range(16):
        cv.set(x, 5 + (1 if (x // 4) % 2 else 0), "S1")
        cv.set(x, 12 + (1 if ((x + 2) // 4) % 2 else 0), "S3")
    _specks(cv, rng, ["S1", "S3"], 6)
    return cv


def pp_sandstone(rng):
    return _blocks("S1", "S0", 16, 8)


def pp_stone_block(rng):
    return _blocks("S2", "S1", 16, 8, light="S3")


def pp_blade(rng):
    cv = Canvas(112, 8)
    for i in range(14):
        x = i * 8
        colour = "R1" if i % 2 == 0 else "Y1"
        if i % 2 == 0:
            cv.poly([(x, 1), (x + 8, 1), (x + 8, 7)], colour)
            cv.poly([(x, 1), (x, 7), (x + 8, 7)], "Y1")
        else:
            cv.poly([(x, 7), (x + 8, 1), (x + 8, 7)], "R1")
            cv.poly([(x, 1), (x + 8, 1), (x, 7)], colour)
    cv.frame(0, 0, 112, 8, "K0")
    return cv


def pp_hub(rng):
    cv = Canvas(16, 16)
    cv.disc(8, 8, 7, "Y1")
    cv.disc(6, 6, 2, "Y2")
    cv.rect(7, 7, 2, 2, "K0")
    cv.outline("K0")
    return cv


def pp_plank(rng):
    cv = Canvas(128, 8, "O1")
    cv.rect(0, 0, 128, 1, "O2")
    cv.rect(0, 7, 128, 1, "O0")
    for x in range(0, 128, 32):
        cv.rect(x, 0, 1, 8, "O0")
        cv.set(x + 3, 3, "K0")
        cv.set(x + 28, 3, "K0")
    cv.frame(0, 0, 128, 8, "K0")
    return cv


def pp_pivot(rng):
    cv = Canvas(24, 48)
    cv.poly([(12, 1), (22, 47), (2, 47)], "S1")
    cv.poly([(12, 1), (12, 47), (2, 47)], "S2")
    cv.disc(12, 6, 3, "S0")
    cv.outline("K0")
    return cv


def pp_wedge(rng):
    cv = Canvas(26, 10)
    cv.poly([(0, 10), (26, 0), (26, 10)], "S2")
    for x in range(26):
        for y in range(10):
            if cv.opaque(x, y) and not cv.opaque(x, y - 1):
                cv.set(x, y, "S3")
    return cv


def pp_door(rng):
    cv = Canvas(32, 48)
    cv.rect(2, 2, 28, 8, "S1")
    cv.rect(2, 9, 28, 1, "S0")
    for x in range(5, 28, 4):
        cv.rect(x, 4, 1, 3 if x % 8 == 1 else 2, "S0")
    cv.rect(6, 10, 20, 38, "K0")
    cv.rect(4, 10, 2, 38, "S1")
    cv.rect(26, 10, 2, 38, "S1")
    return cv


def pp_palm(rng):
    cv = Canvas(40, 80)
    for y in range(20, 80):
        x = int(19 + 3 * math.sin(y / 18.0))
        cv.rect(x, y, 4, 1, "O0" if (y // 3) % 2 else "S0")
    for a_deg in (-160, -120, -60, -20, 200, 30):
        a = math.radians(a_deg)
        for r in range(0, 18):
            x = int(21 + r * math.cos(a))
            y = int(20 + r * math.sin(a) + (r * r) / 40.0)
            cv.rect(x, y, 2, 2, "G2" if r < 10 else "G1")
    cv.disc(21, 21, 3, "O0")
    cv.outline("K0")
    return cv


def pp_thermal(rng):
    cv = _updraft_tile(c("O2", 64), "W0", "O0")
    for y in range(16):
        x = int((12 + 2 * math.sin((y / 16.0) * 2 * math.pi)) % 16)
        if not cv.get(x, y)[3] == 255:
            cv.set(x, y, c("Y3", 128))
    return cv


def pp_dunes_far(rng):
    cv = Canvas(960, 256)
    scenery.dunes(cv, rng, 150, 20, "S1")
    scenery.pyramid(cv, 300, 160, 90, "S0")
    scenery.pyramid(cv, 700, 165, 60, "S0")
    return cv.trimmed()


def pp_dunes_near(rng):
    cv = Canvas(1024, 288)
    scenery.dunes(cv, rng, 170, 30, "S1", ridge="S3")
    scenery.dunes(cv, rng, 215, 22, "S2", ridge="S3", phase=2.0)
    for _ in range(7):
        x = rng.randint(20, 1000)
        y = scenery.ground_line(cv, x) + 2
        cv.rect(x, y - 20, 4, 20, "K2")
        cv.rect(x - 5, y - 14, 5, 2, "K2")
        cv.rect(x - 5, y - 19, 2, 6, "K2")
        cv.rect(x + 4, y - 11, 5, 2, "K2")
        cv.rect(x + 7, y - 16, 2, 6, "K2")
    return cv.trimmed()


# --- MistyMountains ---
def mm_earth(rng):
    cv = Canvas(16, 16, "S0")
    for y in range(16):
        for x in range(16):
            if value_noise(x, y, 4, 11, 4, 4) > 0.6:
                cv.set(x, y, "G0")
    _specks(cv, rng, ["K3"], 6)
    return cv


# Courses of rock blocks of uneven size with dark joints, each block lit on its
# top and left and shaded below, with cracks and moss: the walls and the rock
# beyond them read as rock, not as a flat sheet, from every camera distance.
MM_ROCK = [
    "hhgghhk.hhhhhhgk",
    "h.....k.h......k",
    "......sk.......k",
    "..d....k.....d.s",
    "...d...k......dk",
    "s......ks......k",
    "sssssskkksssssss",
    "kkhhhhhgghhkkkkk",
    "hhh........kgghh",
    "...........kh...",
    "....dd.....kh...",
    "......d....kh...",
    ".........s.k....",
    ".........s.k...d",
    "sssssssssskks...",
    "kkkkkkkkkkkks...",
]


def mm_rock(rng):
    cv = Canvas(16, 16)
    cv.draw_map(0, 0, MM_ROCK, {".": "M0", "h": "M1", "s": "K3", "d": "K3", "k": "K2", "g": "G1"})
    return cv


def mm_grass_cap(rng):
    cv = Canvas(16, 16)
    for x in range(16):
        h = 2 + (x * 7 + 3) % 5
        for y in range(8 - h, 8):
            cv.set(x, y, "G3" if y == 8 - h else "G2")
    cv.rect(0, 8, 16, 6, "G1")
    cv.rect(0, 8, 16, 1, "G2")
    for y in (14, 15):
        for x in range(16):
            if cv.dither(x, y, (0, 0, 0, 0), "G0", 0.75 if y == 14 else 0.35)[3]:
                cv.set(x, y, "G0")
    return cv


def mm_ledge(rng):
    return _thin(["gggggggggggggggg", "1g11g1111g1g11g1", "1111111111111111", "1111112111111111",
                  "1111111111111211", "1121111111111111", "3333333333333333", "kkkkkkkkkkkkkkkk"],
                 {"g": "G1", "1": "M1", "2": "M2", "3": "K3", "k": "K0"})


def mm_log(rng):
    cv = Canvas(128, 8, "O1")
    for y in (2, 5):
        for x in range(0, 128):
            if (x * 3 + y * 7) % 11 < 7:
                cv.set(x, y, "O0")
    cv.rect(0, 0, 128, 1, "O2")
    for x0 in (0, 124):
        cv.rect(x0, 0, 4, 8, "S2")
        cv.rect(x0 + 1, 2, 2, 4, "S1")
    cv.frame(0, 0, 128, 8, "K0")
    return cv


def mm_pivot_rock(rng):
    cv = Canvas(32, 56)
    cv.poly([(8, 55), (4, 30), (10, 10), (16, 2), (24, 12), (29, 34), (26, 55)], "M0")
    cv.poly([(10, 12), (16, 3), (20, 10), (14, 40), (8, 40)], "M1")
    cv.outline("K0")
    return cv


def mm_float_rock(rng):
    cv = Canvas(56, 20)
    pts = [(1, 3)]
    for i in range(8):
        x = 3 + i * 7
        pts.append((x, 8 + (i * 5) % 9 if i % 2 else 7 + (i * 3) % 4))
    pts += [(55, 3)]
    cv.poly([(1, 2), (55, 2)] + list(reversed(pts)), "M0")
    cv.poly([(6, 4), (50, 4), (40, 10), (15, 10)], "M1")
    cv.rect(1, 1, 54, 3, "G1")
    cv.rect(1, 1, 54, 1, "G2")
    for x in (12, 30, 44):
        cv.line(x, 12, x + 2, 18, "O0")
    cv.outline("K0")
    return cv


def mm_pine(rng):
    cv = Canvas(24, 64)
    for i in range(5):
        top = 2 + i * 10
        half = 4 + i * 2
        cv.poly([(12, top), (12 - half, top + 16), (12 + half, top + 16)], "G0")
    cv.rect(11, 56, 3, 8, "O0")
    src = cv.copy()
    for y in range(64):
        for x in range(24):
            if src.opaque(x, y) and not src.opaque(x + 1, y) and src.get(x, y) != c("O0"):
                cv.set(x, y, "M1")
    return cv


def mm_geyser(rng):
    cv = _updraft_tile(c("M2", 64), "W0", "C0")
    for y in range(16):
        x = int((13 + 2 * math.sin(y / 16.0 * 2 * math.pi)) % 16)
        if not cv.get(x, y)[3] == 255:
            cv.set(x, y, c("M2", 110))
    return cv


def mm_mountains_far(rng):
    cv = Canvas(960, 320)
    scenery.peaks(cv, rng, 40, 220, "M1", snow="M2")
    return cv.trimmed()


def mm_mountains_mid(rng):
    cv = Canvas(1024, 320)
    scenery.hills(cv, rng, 170, 45, "M0")
    scenery.hills(cv, rng, 230, 30, "G0")
    scenery.pines(cv, rng, lambda x: scenery.ground_line(cv, x), "G0", 60, 40)
    return cv.trimmed()


def mm_mist(rng):
    cv = Canvas(256, 64)
    scenery.mist_bands(cv, 5, 110, 2)
    return cv


def mushroom_spring(rng):
    def cell(stretched):
        cv = Canvas(32, 12)
        stem_top = 5 if stretched else 8
        cv.rect(12, stem_top, 8, 12 - stem_top, "S3")
        cv.rect(18, stem_top, 2, 12 - stem_top, "S2")
        cap_y = 4 if stretched else 6
        cap = Canvas(32, 12)
        cap.ellipse(16, cap_y + 1, 13, 6 if stretched else 5, "R2")
        cap.rect(0, cap_y + 2, 32, 12, (0, 0, 0, 0))
        cv.blit(cap, 0, 0)
        for x, y in ((9, cap_y - 2), (16, cap_y - 3), (22, cap_y - 1), (13, cap_y)):
            cv.rect(x, y, 2, 1, "W0")
        shade_edges(cv, "R3", "R1", 0, 0, 32, cap_y + 3)
        cv.outline("K0")
        if stretched:
            for x in (1, 30):
                cv.rect(x, 4, 1, 3, "Y2")
        return cv
    return _spring_sheet(cell(False), cell(True))
