"""Pictures of the menus and screens: backgrounds, title, plates, cursors,
panels, check boxes, the controls page, the credit pages, the splash and
logo pictures, the level-select backgrounds and cards, and the end screen.
Full-screen pictures are 320x180 (4 screen units per texel)."""
import math
import os

from . import scenery
from .art_fight import shade_edges
from .canvas import Canvas
from .glyphs import LINE, draw_centered, draw_text, text_width, wrap

CREDITS_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "credits.txt")


# --- menu backdrop and widgets ---
def menu_bg(rng):
    cv = Canvas(320, 180)
    cx, cy = 160.0, 70.0
    for y in range(180):
        for x in range(320):
            a = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
            ray = int((a + math.pi) / (2 * math.pi) * 24) % 2
            colour = "P1" if ray == 0 else "P0"
            d = math.hypot((x - cx) / 200.0, (y - cy) / 130.0)
            cv.set(x, y, cv.dither(x, y, colour, "K1", (d - 0.55) * 1.6))
    scenery.menu_silhouettes(cv, "K1")
    return cv


def title(rng):
    cv = Canvas(180, 45)
    text = "TARROW BRIMBLE"
    draw_text(cv, (180 - text_width(text, 2)) // 2, 15, text, 2, "Y2",
              gradient=["Y2", "O2", "O1"], shadow=(2, 2, "P0"))
    return cv


def button_plate(rng):
    cv = Canvas(128, 24)
    cv.rrect(1, 1, 126, 22, 5, "K2")
    cv.rect(4, 2, 120, 1, "K4")
    cv.rect(3, 3, 122, 1, "K3")
    cv.outline("K0")
    return cv


def cursor_frame(rng):
    cv = Canvas(136, 30)
    cv.frame(1, 1, 134, 28, "Y2", 2)
    for x, y in ((0, 0), (126, 0), (0, 20), (126, 20)):
        cv.rect(x if x == 0 else x + 8, y if y == 0 else y + 8, 2, 2, "Y3")
    for x0, dx in ((0, 1), (135, -1)):
        for y0, dy in ((0, 1), (29, -1)):
            for i in range(8):
                cv.set(x0 + dx * i, y0, "Y3")
                cv.set(x0, y0 + dy * i, "Y3")
    cv.outline("K0")
    return cv


def confirm_cursor(rng):
    cv = Canvas(80, 16)
    cv.rrect(0, 0, 80, 16, 5, "W0")
    inner = Canvas(80, 16)
    inner.rrect(2, 2, 76, 12, 3, "W0")
    for i, p in enumerate(inner.pix):
        if p[3]:
            cv.pix[i] = (0, 0, 0, 0)
    return cv


def pause_panel(rng):
    cv = Canvas(320, 180, "K1")
    for y in range(180):
        for x in range(320):
            if (x + y) % 8 < 2:
                cv.set(x, y, "K2")
    cv.frame(0, 0, 320, 180, "K3", 4)
    return cv


def panel(rng):
    cv = Canvas(250, 130)
    cv.rrect(0, 0, 250, 130, 8, "K4")
    cv.rrect(2, 2, 246, 126, 6, "K2")
    return cv


def checkbox(rng):
    cv = Canvas(48, 16)
    for frame in range(3):
        ox = frame * 16
        # A light rim around a dark well: the row highlight tints the whole
        # picture, and a light well would turn into a solid green box that
        # reads as ticked.
        cv.rect(ox + 1, 1, 14, 14, "K0")
        cv.rect(ox + 2, 2, 12, 12, "K6")
        cv.rect(ox + 3, 3, 10, 10, "K1")
        if frame:
            tick = "G2" if frame == 1 else "Y2"
            for x, y in ((4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)):
                cv.rect(ox + x, y, 1, 2, tick)
                cv.set(ox + x, y + 2, "K0")
        if frame == 2:
            for x, y in ((13, 0), (12, 1), (13, 1), (14, 1), (13, 2), (15, 0)):
                cv.set(ox + x, y, "Y1")
    return cv


def _keycap(cv, x, y, label):
    w = text_width(label) + 6
    cv.rect(x, y, w, 11, "K0")
    cv.rect(x + 1, y + 1, w - 2, 9, "K3")
    cv.rect(x + 1, y + 1, w - 2, 1, "K4")
    draw_text(cv, x + 3, y + 2, label, 1, "W0", outline=None)


def controls_picture(rng):
    cv = Canvas(320, 180, "K1")
    cv.frame(0, 0, 320, 180, "K2", 2)
    draw_centered(cv, 160, 5, "CONTROLS", 2, "Y2")
    columns = (
        (8, "KEYBOARD + MOUSE", 76, [
            ("A / D", "MOVE"), ("W", "JUMP"), ("LEFT CLICK", "PUNCH"), ("RIGHT CLICK", "HOLD: CHARGE"),
            ("MOUSE", "AIM"), ("Z X C V", "EMOTES"), ("ESC", "PAUSE")]),
        (164, "GAMEPAD", 76, [
            ("LEFT STICK", "MOVE"), ("LB/STICK UP", "JUMP"), ("RB", "PUNCH"), ("RT", "HOLD: CHARGE"),
            ("RIGHT STICK", "AIM"), ("D-PAD", "FACE EMOTES"), ("A B X Y", "FIST EMOTES"), ("START", "PAUSE")]),
    )
    for x, header, action_x, rows in columns:
        draw_text(cv, x, 26, header, 1, "C2")
        cv.rect(x, 35, text_width(header), 1, "C1")
        for i, (key, action) in enumerate(rows):
            y = 40 + i * 15
            _keycap(cv, x, y, key)
            draw_text(cv, x + action_x, y + 2, action, 1, "K6")
    cv.rect(156, 26, 1, 134, "K3")
    draw_centered(cv, 160, 168, "ESC / B: BACK", 1, "Y2")
    return cv


# --- credits ---
def credit_pages():
    with open(CREDITS_FILE, encoding="utf-8") as f:
        pages = [p.strip("\n") for p in f.read().split("---")]
    out = []
    for page in pages:
        lines = page.split("\n")
        if "" in lines:
            cut = lines.index("")
            titles, body = lines[:cut], lines[cut + 1:]
        else:
            titles, body = lines[:1], lines[1:]
        out.append(([t for t in titles if t.strip()], [b for b in body if b.strip()]))
    return out


def credits_page(number):
    def build(rng):
        pages = credit_pages()
        titles, body = pages[number - 1]
        cv = Canvas(320, 180, "K1")
        cv.frame(0, 0, 320, 180, "K2", 3)
        y = 24 if body else 70
        for t in titles:
            draw_centered(cv, 160, y, t, 2, "Y2", shadow=(1, 1, "P0"))
            y += 2 * LINE + 2
        y += 8
        for paragraph in body:
            for line in wrap(paragraph, 290):
                draw_centered(cv, 160, y, line, 1, "K6")
                y += LINE
            y += 4
        tag = "%d/%d" % (number, len(pages))
        draw_text(cv, 320 - 8 - text_width(tag), 166, tag, 1, "K5")
        return cv
    return build


# --- logos ---
def _fist_emblem(cv, cx, cy):
    """A 48x48 emblem: Y2 burst behind an R2 fist."""
    for i in range(16):
        a = i * math.pi / 8
        r = 24 if i % 2 == 0 else 15
        cv.poly([(cx + r * math.cos(a), cy + r * math.sin(a)),
                 (cx + 9 * math.cos(a + 0.35), cy + 9 * math.sin(a + 0.35)),
                 (cx + 9 * math.cos(a - 0.35), cy + 9 * math.sin(a - 0.35))], "Y2")
    cv.disc(cx, cy, 12, "Y2")
    fist = Canvas(26, 22)
    fist.rrect(4, 1, 20, 19, 5, "R2")
    fist.rect(0, 6, 5, 10, "R1")
    shade_edges(fist, "R3", "R1")
    for fy in (5, 9, 13):
        fist.rect(17, fy, 5, 1, "R0")
    fist.rect(6, 10, 9, 1, "R3")
    fist.rect(6, 11, 9, 1, "R0")
    fist.outline("K0")
    cv.blit(fist, int(cx - 13), int(cy - 11))


def splash(rng):
    cv = Canvas(320, 180, "K0")
    _fist_emblem(cv, 160, 58)
    draw_centered(cv, 160, 98, "ORVANT", 3, "W0", outline="K2")
    draw_centered(cv, 160, 128, "2024", 1, "K5", outline=None)
    return cv


def audio_credit(rng):
    cv = Canvas(320, 180, "K0")
    sx, sy = 120, 60
    cv.rect(sx, sy - 6, 8, 12, "K6")
    cv.poly([(sx + 7, sy - 6), (sx + 18, sy - 16), (sx + 18, sy + 16), (sx + 7, sy + 6)], "K6")
    for r in (10, 17, 24):
        for a10 in range(-8, 9):
            a = a10 * 0.09
            cv.rect(int(sx + 18 + r * math.cos(a)), int(sy + r * math.sin(a)), 2, 2, "C2")
    draw_text(cv, 170, 50, "AUDIO", 3, "W0", outline="K2")
    draw_centered(cv, 160, 110, "POWERED BY OPENAL SOFT", 1, "K6", outline=None)
    return cv


def tamsel_logo(rng):
    cv = Canvas(320, 180, "K0")
    cv.ring(160, 88, 62, 54, "G1")
    cv.ring(160, 88, 52, 50, "G0")
    draw_centered(cv, 160, 78, "TAMSEL", 3, "W0", outline="G0")
    return cv


# --- level select ---
# Rows at the top of a level card darkened for its caption; the card's moon
# or sun is drawn below them.
CARD_CAPTION_ROWS = 13


def level_bg(theme):
    def build(rng):
        cv = Canvas(320, 180)
        scenery.backdrop(cv, theme, rng, detail=True)
        return cv
    return build


def level_card(theme):
    def build(rng):
        cv = Canvas(96, 64)
        scenery.backdrop(cv, theme, rng, detail=False, clear_top=CARD_CAPTION_ROWS)
        scenery.feature(cv, theme)
        for y in range(1, CARD_CAPTION_ROWS):
            for x in range(96):
                if (x + y) % 2 == 0 or y < 11:
                    cv.set(x, y, "K1")
        cv.frame(0, 0, 96, 64, "K0")
        return cv
    return build


def ls_box_outline(rng):
    cv = Canvas(96, 64)
    cv.frame(1, 1, 94, 62, "Y2", 3)
    cv.frame(0, 0, 96, 64, "K0")
    cv.frame(4, 4, 88, 56, "K0")
    for x, y in ((2, 2), (90, 2), (2, 58), (90, 58)):
        cv.set(x + 2, y + 2, "W0")
        cv.set(x + 1, y + 2, "Y3")
        cv.set(x + 3, y + 2, "Y3")
        cv.set(x + 2, y + 1, "Y3")
        cv.set(x + 2, y + 3, "Y3")
    return cv


# --- end screen ---
def card_bg(rng):
    cv = Canvas(76, 160)
    cv.rrect(1, 1, 74, 158, 6, "K6")
    cv.rrect(6, 50, 64, 104, 4, "K5")
    cv.rect(4, 3, 68, 1, "W0")
    cv.outline("K0")
    return cv


def divider(rng):
    cv = Canvas(60, 2)
    cv.rect(0, 0, 60, 1, "K4")
    cv.rect(0, 1, 60, 1, "K0")
    return cv


def ready_image(rng):
    cv = Canvas(48, 48)
    cv.disc(24, 24, 22, "G0")
    cv.disc(24, 24, 18, "K1")
    for i in range(-1, 2):
        cv.line(13, 24 + i, 20, 31 + i, "G2")
        cv.line(20, 31 + i, 35, 15 + i, "G2")
    cv.line(14, 23, 20, 29, "G3")
    cv.outline("K0")
    return cv


def podium(height, light, base, dark, numeral):
    def build(rng):
        cv = Canvas(48, height)
        cv.rect(0, 6, 48, height - 6, base)
        cv.rect(0, height - 3, 48, 3, dark)
        cv.rect(0, 6, 2, height - 6, light)
        cv.rect(46, 6, 2, height - 6, dark)
        cv.rect(0, 0, 48, 6, light)
        cv.rect(0, 5, 48, 1, dark)
        cv.frame(0, 0, 48, height, "K0")
        top = 8 if height > 24 else 7
        draw_centered(cv, 24, top, numeral, 2, "K0", outline=None)
        return cv
    return build
