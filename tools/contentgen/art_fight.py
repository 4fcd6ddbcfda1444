"""Pictures of the fight: the fallback and plain textures, the player sheets,
fists and hand emotes, crown, crates, powerup tokens, springs, the HUD plate
and the particle shapes. Each builder takes the asset's generator and
returns a Canvas of the table's size. Light falls from the top left: light
tone on top and left edges, shade on the bottom and right, K0 outlines."""
import math

from .canvas import Canvas
from .palette import PAL, PLAYER_RAMPS, c, mix

MAGENTA = (255, 0, 255, 255)


def missing(rng, w=16, h=16):
    cv = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            cv.set(x, y, MAGENTA if ((x // 8) + (y // 8)) % 2 == 0 else PAL["K0"])
    return cv


def white(rng):
    return Canvas(4, 4, "W0")


def shade_edges(cv, light, shade, x0=0, y0=0, w=None, h=None):
    """Light on the top and left edge of the opaque shape, shade on the bottom
    and right edge (inside the shape, before the outline pass)."""
    w = w or cv.w
    h = h or cv.h
    src = cv.copy()
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if not src.opaque(x, y):
                continue
            if not src.opaque(x, y + 1) or not src.opaque(x + 1, y):
                cv.set(x, y, shade)
            elif not src.opaque(x, y - 1) or not src.opaque(x - 1, y):
                cv.set(x, y, light)


# --- players ---
def _bean(cell, ramp, dead=False):
    shade, base, light = (PAL[n] for n in ramp)
    if dead:
        shade, base, light = (mix(col, PAL["K4"]) for col in (shade, base, light))
    cx, cy, rx, ry = 12.0, 11.0, 10.0, 9.5
    for y in range(24):
        for x in range(24):
            nx, ny = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            if nx * nx + ny * ny > 1.0:
                continue
            s = nx + ny
            cell.set(x, y, shade if s > 0.8 else light if s < -0.85 else base)
    cell.rect(6, 20, 4, 2, shade)
    cell.rect(14, 20, 4, 2, shade)
    cell.set(6, 5, light)
    cell.set(7, 5, light)
    cell.set(6, 6, light)


def _eyes(cell, y=8):
    cell.rect(14, y, 1, 2, "K0")
    cell.rect(18, y, 1, 2, "K0")


def _happy_eyes(cell):
    for ex in (14, 18):
        cell.set(ex - 1, 9, "K0")
        cell.set(ex, 8, "K0")
        cell.set(ex + 1, 9, "K0")


def _worried_brows(cell):
    for p in ((13, 6), (14, 6), (15, 5), (17, 5), (18, 6), (19, 6)):
        cell.set(*p, "K0")


def _sweat(cell, x=5, y=4):
    cell.set(x + 1, y, "C3")
    cell.rect(x, y + 1, 2, 2, "C2")
    cell.set(x, y + 1, "W0")


def _face(cell, frame):
    if frame == 0:      # health 5: big smile
        _eyes(cell)
        cell.rect(14, 13, 5, 1, "K0")
        cell.set(14, 14, "K0")
        cell.rect(15, 14, 3, 1, "R0")
        cell.set(18, 14, "K0")
        cell.rect(15, 15, 3, 1, "K0")
    elif frame == 1:    # 4: smile and a sweat drop
        _eyes(cell)
        for p in ((14, 13), (15, 14), (16, 14), (17, 14), (18, 13)):
            cell.set(*p, "K0")
        _sweat(cell)
    elif frame == 2:    # 3: flat mouth, worried brows
        _eyes(cell)
        _worried_brows(cell)
        cell.rect(14, 14, 5, 1, "K0")
    elif frame == 3:    # 2: frown, bruise, half-shut eye
        cell.rect(14, 8, 1, 2, "K0")
        for p in ((17, 8), (19, 8), (20, 9), (17, 10), (18, 10), (19, 10)):
            cell.set(*p, "P0")
        cell.rect(17, 9, 3, 1, "K0")
        for p in ((14, 15), (15, 14), (16, 14), (17, 14), (18, 15)):
            cell.set(*p, "K0")
    elif frame == 4:    # 1: grimace, bandage, sweat
        cell.rect(13, 9, 2, 1, "K0")
        cell.rect(17, 9, 2, 1, "K0")
        cell.rect(13, 12, 7, 5, "K0")
        cell.rect(14, 13, 5, 3, "W0")
        cell.rect(14, 14, 5, 1, "K0")
        cell.rect(16, 13, 1, 3, "K0")
        cell.rect(6, 4, 5, 2, "K6")
        cell.rect(7, 3, 2, 5, "K6")
        cell.set(7, 4, "K5")
        cell.set(8, 5, "K5")
        _sweat(cell, 3, 9)
    elif frame == 5:    # 0: knocked out
        for ex in (14, 18):
            for d in (-1, 0, 1):
                cell.set(ex + d, 8 + d, "K0")
                cell.set(ex + d, 8 - d, "K0")
        cell.rect(14, 14, 5, 1, "K0")
        cell.rect(16, 15, 2, 2, "R3")
        cell.set(17, 16, "R2")
    elif frame == 6:    # emote: grin with ^^ eyes
        _happy_eyes(cell)
        cell.rect(13, 13, 7, 1, "K0")
        cell.set(13, 14, "K0")
        cell.rect(14, 14, 5, 1, "W0")
        cell.set(19, 14, "K0")
        cell.set(14, 15, "K0")
        cell.rect(15, 15, 3, 1, "R0")
        cell.set(18, 15, "K0")
        cell.rect(15, 16, 3, 1, "K0")
    elif frame == 7:    # emote: angry
        for p in ((13, 5), (14, 6), (15, 7), (19, 5), (18, 6), (17, 7)):
            cell.set(*p, "K0")
        _eyes(cell)
        cell.rect(13, 12, 7, 4, "K0")
        cell.rect(14, 13, 5, 2, "W0")
        cell.rect(16, 13, 1, 2, "K0")
    elif frame == 8:    # emote: laughing with tears
        _happy_eyes(cell)
        cell.rect(13, 12, 7, 1, "K0")
        cell.rect(13, 13, 1, 3, "K0")
        cell.rect(19, 13, 1, 3, "K0")
        cell.rect(14, 13, 5, 3, "R0")
        cell.rect(15, 15, 3, 1, "R3")
        cell.rect(14, 16, 5, 1, "K0")
        cell.rect(12, 10, 1, 2, "C3")
        cell.rect(20, 10, 1, 2, "C3")
    elif frame == 9:    # emote: sad, tear streams
        _eyes(cell)
        _worried_brows(cell)
        for p in ((14, 16), (15, 15), (16, 15), (17, 15), (18, 16)):
            cell.set(*p, "K0")
        cell.rect(14, 10, 1, 4, "C2")
        cell.rect(18, 10, 1, 4, "C2")


def player(index):
    ramp = PLAYER_RAMPS[index]

    def build(rng):
        sheet = Canvas(120, 48)
        for frame in range(10):
            cell = Canvas(24, 24)
            _bean(cell, ramp, dead=(frame == 5))
            _face(cell, frame)
            cell.outline("K0")
            sheet.blit(cell, (frame % 5) * 24, (frame // 5) * 24)
        return sheet
    return build


# --- fists and hand emotes (all point toward +x) ---
def _fist_body(cv, base, light, shade, crease, x=4, y=3, w=10, h=10):
    cv.rrect(x, y, w, h, 3, base)
    shade_edges(cv, light, shade)
    for fy in (y + 2, y + 4, y + 6):
        cv.rect(x + w - 4, fy, 3, 1, crease)
    cv.rect(x + 1, y + 5, 5, 1, light)
    cv.rect(x + 1, y + 6, 5, 1, crease)


def fist(rng):
    cv = Canvas(16, 16)
    cv.rect(1, 5, 4, 7, "K6")
    cv.rect(2, 5, 1, 7, "K5")
    _fist_body(cv, "W0", "W0", "K5", "K5")
    cv.rect(1, 5, 1, 7, "K6")
    cv.outline("K0")
    return cv


def fist_emoji(rng):
    cv = Canvas(16, 16)
    _fist_body(cv, "Y2", "Y3", "Y1", "Y0", x=5)
    cv.outline("K0")
    cv.rect(0, 5, 3, 1, "K5")
    cv.rect(1, 10, 3, 1, "K5")
    return cv


def _hand_palm(cv, x=2, y=5):
    cv.rrect(x, y, 7, 8, 2, "Y2")


def _finish_hand(cv):
    shade_edges(cv, "Y3", "Y1")
    cv.outline("K0")
    return cv


def two_finger_emoji(rng):
    cv = Canvas(16, 16)
    _hand_palm(cv)
    cv.poly([(8, 6), (13, 1), (15, 3), (9, 8)], "Y2")
    cv.poly([(8, 9), (15, 12), (14, 14), (8, 11)], "Y2")
    _finish_hand(cv)
    cv.rect(4, 9, 4, 1, "Y1")
    return cv


def open_hand_emoji(rng):
    cv = Canvas(16, 16)
    _hand_palm(cv, 2, 5)
    for (x0, y0), (x1, y1) in (((8, 6), (13, 3)), ((8, 7), (14, 6)), ((8, 9), (14, 9)), ((8, 11), (13, 12))):
        cv.line(x0, y0, x1, y1, "Y2")
    cv.line(4, 5, 6, 1, "Y2")
    cv.line(5, 5, 7, 1, "Y2")
    return _finish_hand(cv)


def point_emoji(rng):
    cv = Canvas(16, 16)
    cv.rrect(3, 5, 8, 8, 2, "Y2")
    cv.rect(10, 5, 5, 2, "Y2")
    shade_edges(cv, "Y3", "Y1")
    cv.rect(8, 9, 2, 1, "Y0")
    cv.rect(8, 11, 2, 1, "Y0")
    cv.rect(4, 8, 4, 1, "Y1")
    cv.outline("K0")
    return cv


# --- round objects ---
def crown(rng):
    cv = Canvas(16, 12)
    cv.poly([(2, 8), (2, 1), (5.5, 5), (8, 0.5), (10.5, 5), (14, 1), (14, 8)], "Y1")
    cv.rect(2, 7, 12, 3, "Y2")
    cv.rect(2, 9, 12, 1, "Y1")
    cv.rect(7, 7, 2, 2, "R2")
    cv.set(7, 7, "R3")
    cv.set(8, 1, "Y3")
    cv.outline("K0")
    return cv


def box(rng):
    cv = Canvas(16, 16, "O1")
    cv.frame(1, 1, 14, 14, "O0")
    for i in range(2, 14):
        cv.set(i, i, "O0")
        cv.set(i, 15 - i, "O0")
        if i < 13:
            cv.set(i + 1, i, "O0")
            cv.set(14 - i, i, "O0")
    cv.rect(2, 2, 12, 1, "O2")
    cv.rect(2, 2, 1, 12, "O2")
    for x, y in ((2, 2), (13, 2), (2, 13), (13, 13)):
        cv.set(x, y, "K0")
    cv.frame(0, 0, 16, 16, "K0")
    return cv


def explody_box(rng):
    cv = Canvas(16, 16, "R1")
    cv.frame(1, 1, 14, 14, "R0")
    cv.rect(2, 2, 12, 1, "R2")
    for x in range(1, 15):
        for y in range(10, 13):
            cv.set(x, y, "Y2" if ((x + y) // 2) % 2 == 0 else "K0")
    cv.disc(7.5, 6.0, 3.2, "K0")
    cv.set(6, 4, "K3")
    cv.set(6, 5, "K3")
    cv.line(9, 3, 11, 1, "S0")
    cv.set(12, 1, "Y2")
    cv.set(12, 0, "Y2")
    cv.set(13, 1, "Y2")
    cv.set(12, 2, "W0")
    cv.frame(0, 0, 16, 16, "K0")
    cv.set(12, 0, "Y2")
    return cv


def _token(core):
    cv = Canvas(16, 16)
    cv.disc(8, 8, 7.5, "K6")
    cv.disc(8, 8, 6.0, core)
    cv.set(4, 3, "W0")
    cv.set(3, 4, "W0")
    return cv


def _token_done(cv):
    cv.outline("K0")
    return cv


def powerup_speed(rng):
    cv = _token("B0")
    cv.poly([(9, 2.5), (5, 8.5), (8, 8.5), (6.5, 13.5), (11, 7), (8, 7)], "C2")
    return _token_done(cv)


def powerup_jump(rng):
    cv = _token("G0")
    cv.poly([(8, 2.5), (11.5, 6.5), (9.5, 6.5), (9.5, 9), (6.5, 9), (6.5, 6.5), (4.5, 6.5)], "G2")
    for i, x in enumerate(range(5, 12)):
        cv.set(x, 11 if i % 2 else 12, "G3")
    return _token_done(cv)


def powerup_fist(rng):
    cv = _token("O0")
    cv.rrect(4, 6, 5, 5, 1, "O2")
    cv.rect(8, 7, 1, 1, "O1")
    cv.rect(8, 9, 1, 1, "O1")
    cv.rect(9, 8, 3, 1, "W0")
    cv.poly([(11, 6), (13.5, 8.5), (11, 11)], "W0")
    return _token_done(cv)


def powerup_health(rng):
    cv = _token("R0")
    cv.disc(6.2, 6.8, 2.3, "R2")
    cv.disc(9.8, 6.8, 2.3, "R2")
    cv.poly([(3.9, 7.3), (12.1, 7.3), (8, 12)], "R2")
    cv.set(5, 6, "W0")
    return _token_done(cv)


# --- level mechanisms ---
def _spring_cell(stretched, plate, plate_light, plate_shade, coil, coil_dark, base):
    """32x12: a coil on a base under a plate; stretched raises the plate, opens
    the coil and adds motion ticks."""
    cell = Canvas(32, 12)
    top = 1 if stretched else 4
    cell.rect(5, 9, 22, 2, base)
    cell.rect(5, 9, 22, 1, "K4")
    rows = range(top + 3, 9, 2) if stretched else range(top + 3, 9)
    for i, y in enumerate(rows):
        cell.rect(10, y, 12, 1, coil if (i % 2 == 0 or stretched) else coil_dark)
    if stretched:
        for y in range(top + 3, 9):
            cell.set(10 if y % 4 < 2 else 21, y, coil_dark)
    cell.rect(3, top, 26, 3, plate)
    cell.rect(3, top, 26, 1, plate_light)
    cell.rect(3, top + 2, 26, 1, plate_shade)
    cell.outline("K0")
    if stretched:
        for x, y in ((0, 1), (0, 4), (31, 1), (31, 4)):
            cell.rect(x, y, 1, 2, "Y2")
    return cell


def _spring_sheet(rest, pressed):
    """11x10 cells: 108 shows the launch, every other cell the spring at rest
    (107 is the frame the spring script shows while waiting)."""
    sheet = Canvas(352, 120)
    for i in range(110):
        sheet.blit(pressed if i == 108 else rest, (i % 11) * 32, (i // 11) * 12)
    return sheet


def spring(rng):
    rest = _spring_cell(False, "R1", "R2", "R0", "K4", "K3", "K3")
    pressed = _spring_cell(True, "R1", "R2", "R0", "K4", "K3", "K3")
    return _spring_sheet(rest, pressed)


def score_card(rng):
    cv = Canvas(50, 18)
    cv.rrect(1, 1, 48, 16, 4, "W0")
    for y in range(13, 17):
        for x in range(50):
            if cv.opaque(x, y):
                cv.set(x, y, "K4")
    cv.outline("K0")
    return cv


# --- particle shapes (white, tinted by the preset) ---
def p_circle(rng):
    cv = Canvas(8, 8)
    cv.disc(4, 4, 4, "W0")
    return cv


def p_star(rng):
    cv = Canvas(9, 9)
    points = []
    for i in range(10):
        r = 4.8 if i % 2 == 0 else 2.2
        a = -math.pi / 2 + i * math.pi / 5
        points.append((4.5 + r * math.cos(a), 5.0 + r * math.sin(a)))
    cv.poly(points, "W0")
    return cv


def p_splinter(rng):
    cv = Canvas(8, 3)
    cv.rect(1, 0, 5, 1, "W0")
    cv.rect(0, 1, 8, 1, "W0")
    cv.rect(2, 2, 5, 1, "K5")
    return cv


def p_smoke(rng):
    cv = Canvas(16, 16)
    discs = ((6.0, 9.5, 4.8), (10.5, 9.0, 4.6), (8.2, 5.5, 4.3))
    for y in range(16):
        for x in range(16):
            inside = core = False
            for cx, cy, r in discs:
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                inside |= d <= r
                core |= d <= r - 1.5
            if inside:
                cv.set(x, y, c("W0", 255 if core else 160))
    return cv


def p_spark(rng):
    cv = Canvas(8, 2)
    for x in range(8):
        cv.rect(x, 0, 1, 2, c("W0", 32 + x * 223 // 7))
    return cv


# --- the phase-one splash (kept until the menus redraw it) ---
def splash_phase1(rng):
    w, h = 640, 360
    cv = Canvas(w, h)
    cx, cy, r = w * 0.5, h * 0.45, h * 0.28
    fx, fy = cx - r * 0.55, h * 0.46
    for y in range(h):
        t = y / h
        bg = (int(20 + 30 * t), int(24 + 40 * t), int(70 + 60 * t), 255)
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            if d < r:
                k = d / r
                p = (255, int(190 - 80 * k), int(60 - 40 * k), 255)
            elif h * 0.42 < y < h * 0.50 and x < cx - r * 0.55:
                p = (230, 200, 170, 255)
            elif math.hypot(x - fx, y - fy) < h * 0.09:
                p = (240, 215, 185, 255)
            else:
                p = bg
            cv.pix[y * w + x] = p
    return cv
