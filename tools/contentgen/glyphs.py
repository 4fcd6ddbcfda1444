"""The tool's own bitmap font: 5x7 capitals, digits and punctuation drawn for
this project, a 6-px advance and a 12-px line, drawn at integer scale with a
1-px K0 outline. Lower-case letters are drawn as capitals."""
from .canvas import Canvas

_ROWS = {
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "D": "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "E": "#####|#....|#....|####.|#....|#....|#####",
    "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "N": "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.",
    "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#",
    "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
    "0": ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    "1": "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    "2": ".###.|#...#|....#|...#.|..#..|.#...|#####",
    "3": "####.|....#|....#|.###.|....#|....#|####.",
    "4": "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    "5": "#####|#....|####.|....#|....#|#...#|.###.",
    "6": "..##.|.#...|#....|####.|#...#|#...#|.###.",
    "7": "#####|....#|...#.|..#..|.#...|.#...|.#...",
    "8": ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    "9": ".###.|#...#|#...#|.####|....#|...#.|.##..",
    " ": ".....|.....|.....|.....|.....|.....|.....",
    ".": ".....|.....|.....|.....|.....|.##..|.##..",
    ",": ".....|.....|.....|.....|.##..|..#..|.#...",
    "!": "..#..|..#..|..#..|..#..|..#..|.....|..#..",
    "?": ".###.|#...#|....#|...#.|..#..|.....|..#..",
    ":": ".....|.##..|.##..|.....|.##..|.##..|.....",
    "/": "....#|....#|...#.|..#..|.#...|#....|#....",
    "-": ".....|.....|.....|.###.|.....|.....|.....",
    "+": ".....|..#..|..#..|#####|..#..|..#..|.....",
    "(": "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ")": ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
    "'": "..#..|..#..|.#...|.....|.....|.....|.....",
    "&": ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#",
    "%": "##..#|##..#|...#.|..#..|.#...|#..##|#..##",
    "#": ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#.",
    "=": ".....|.....|#####|.....|#####|.....|.....",
    "<": "...#.|..#..|.#...|#....|.#...|..#..|...#.",
    ">": ".#...|..#..|...#.|....#|...#.|..#..|.#...",
    "*": ".....|#.#.#|.###.|#####|.###.|#.#.#|.....",
    "^": "..#..|.#.#.|#...#|.....|.....|.....|.....",
}
GLYPHS = {ch: [row for row in rows.split("|")] for ch, rows in _ROWS.items()}
ADVANCE = 6
LINE = 12


def text_width(text, scale=1):
    return max(0, len(text) * ADVANCE * scale - scale)


def draw_text(cv, x, y, text, scale=1, colour="W0", outline="K0", shadow=None, gradient=None):
    """Draws one line with its top-left at (x, y). gradient, when given, is a
    list of colours from the top to the bottom of the glyphs (dithered);
    shadow is (dx, dy, colour), a hard drop shadow of the outlined text."""
    m = 1 + (max(shadow[0], shadow[1]) if shadow else 0)
    height = 7 * scale
    layer = Canvas(text_width(text, scale) + 2 * m, height + 2 * m)
    for i, ch in enumerate(text.upper()):
        rows = GLYPHS.get(ch, GLYPHS["?"])
        gx = m + i * ADVANCE * scale
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "#":
                    layer.rect(gx + rx * scale, m + ry * scale, scale, scale, colour)
    if gradient:
        for yy in range(m, m + height):
            t = (yy - m) / max(1, height - 1) * (len(gradient) - 1)
            i = min(int(t), len(gradient) - 2)
            for xx in range(layer.w):
                if layer.opaque(xx, yy):
                    layer.set(xx, yy, layer.dither(xx, yy, gradient[i], gradient[i + 1], t - i))
    if outline:
        layer.outline(outline, diagonal=True)
    if shadow:
        dx, dy, shade = shadow
        for step in range(1, max(dx, dy) + 1):
            layer.shadow(min(dx, step), min(dy, step), shade)
    cv.blit(layer, x - m, y - m)


def draw_centered(cv, cx, y, text, scale=1, colour="W0", **kw):
    draw_text(cv, int(cx - text_width(text, scale) / 2), y, text, scale, colour, **kw)


def draw_lines(cv, x, y, lines, scale=1, colour="W0", centered=False, **kw):
    for i, line in enumerate(lines):
        yy = y + i * LINE * scale
        if centered:
            draw_centered(cv, x, yy, line, scale, colour, **kw)
        else:
            draw_text(cv, x, yy, line, scale, colour, **kw)


def wrap(text, width_px, scale=1):
    """Greedy word wrap to lines that fit width_px."""
    words = text.split()
    lines, line = [], ""
    for word in words:
        candidate = (line + " " + word).strip()
        if line and text_width(candidate, scale) > width_px:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def _check():
    for ch, rows in GLYPHS.items():
        assert len(rows) == 7 and all(len(r) == 5 for r in rows), ch


_check()
