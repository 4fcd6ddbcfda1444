#!/usr/bin/env python3
"""Contrast on a screenshot of a level, as WCAG defines it: (L1 + 0.05) /
(L2 + 0.05) of the relative luminances of two colours.

    tools/contrast.py floors [--edge RGB] SHOT.png   platform top edges vs the wall
    tools/contrast.py updraft SHOT.png RGB   updraft chevrons vs what is around

floors: every horizontal run of at least 40 pixels close to a light top-edge
colour (the girders' top row) is a platform's top edge; the wall behind it is
the run of pixels 12 rows above. Prints each edge's median colour, the wall's
median colour and their contrast.
updraft: the chevrons are the pixels close to RGB (the chevron core, e.g.
255,244,176); the tallest band of columns they fill is the updraft. Prints the contrast of
the chevron core to the median colour of the rest of those columns.
Reads PNG files with ImageMagick's convert (to raw RGB)."""
import statistics
import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = map(int, size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, raw


def luminance(rgb):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def near(p, q, tol):
    return all(abs(p[i] - q[i]) <= tol for i in range(3))


def median_colour(pixels):
    return tuple(int(statistics.median(p[i] for p in pixels)) for i in range(3))


def floors(path, edge=(232, 236, 245), tol=12, min_run=40, above=12):
    w, h, raw = load(path)
    px = lambda x, y: tuple(raw[(y * w + x) * 3:(y * w + x) * 3 + 3])  # noqa: E731
    worst = None
    for y in range(above, h):
        x = 0
        while x < w:
            if not near(px(x, y), edge, tol) or near(px(x, y - 1), edge, tol):
                x += 1
                continue
            start = x
            while x < w and near(px(x, y), edge, tol):
                x += 1
            if x - start < min_run:
                continue
            top = median_colour([px(i, y) for i in range(start, x)])
            wall = median_colour([px(i, y - above) for i in range(start, x)])
            r = ratio(top, wall)
            worst = r if worst is None else min(worst, r)
            print("edge x %4d-%4d y %3d: top %s wall %s contrast %.2f:1" % (start, x - 1, y, top, wall, r))
    print("lowest floor contrast: %s" % ("none found" if worst is None else "%.2f:1" % worst))


def updraft(path, core, tol=30):
    w, h, raw = load(path)
    px = lambda x, y: tuple(raw[(y * w + x) * 3:(y * w + x) * 3 + 3])  # noqa: E731
    dense = [x for x in range(w) if sum(near(px(x, y), core, tol) for y in range(0, h, 2)) >= 8]
    if not dense:
        print("no updraft chevrons of colour %s found" % (core,))
        return
    # The band of neighbouring columns (gaps of a few pixels between chevrons
    # allowed) whose chevrons reach over the most rows is the updraft; a moon
    # of the same colour is not.
    bands, band = [], [dense[0]]
    for x in dense[1:]:
        if x - band[-1] <= 6:
            band.append(x)
        else:
            bands.append(band)
            band = [x]
    bands.append(band)
    def height(band):
        rows = [y for x in band for y in range(0, h, 2) if near(px(x, y), core, tol)]
        return max(rows) - min(rows)
    tallest = max(bands, key=height)
    # Its middle half: the beam itself, whatever stands beside it.
    quarter = (tallest[-1] - tallest[0]) // 4
    columns = list(range(tallest[0] + quarter, tallest[-1] - quarter + 1))
    chevron, around = [], []
    for x in columns:
        for y in range(h):
            (chevron if near(px(x, y), core, tol) else around).append(px(x, y))
    c, a = median_colour(chevron), median_colour(around)
    print("updraft columns x %d-%d: chevrons %s around %s contrast %.2f:1" % (columns[0], columns[-1], c, a, ratio(c, a)))


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "floors":
        edge = (232, 236, 245)
        paths = sys.argv[2:]
        if paths[0] == "--edge":
            edge, paths = tuple(int(v) for v in paths[1].split(",")), paths[2:]
        for path in paths:
            print(path)
            floors(path, edge)
    elif len(sys.argv) == 4 and sys.argv[1] == "updraft":
        updraft(sys.argv[2], tuple(int(v) for v in sys.argv[3].split(",")))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
