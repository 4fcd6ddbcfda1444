"""An RGBA8 canvas with the drawing primitives the pictures are made of, and
the PNG writer. y = 0 is the top row. Shapes are filled at pixel centres, so
the same call always covers the same pixels; nothing is anti-aliased."""
import struct
import zlib

from .palette import CLEAR, PAL

# 4x4 Bayer matrix, values 0..15: ordered dither between two palette colours.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def col(value):
    """A colour given as a palette name or an RGBA tuple."""
    return PAL[value] if isinstance(value, str) else value


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.w = width
        self.h = height
        self.pix = [col(fill)] * (width * height)

    # --- pixels ---
    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.pix[y * self.w + x]
        return CLEAR

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[y * self.w + x] = col(colour)

    def opaque(self, x, y):
        return self.get(x, y)[3] > 0

    def copy(self):
        other = Canvas(self.w, self.h)
        other.pix = list(self.pix)
        return other

    def opaque_bounds(self):
        """(left, top, right, bottom) of the pixels that are not fully clear,
        right and bottom exclusive; None for a clear canvas."""
        rows = [y for y in range(self.h) if any(p[3] for p in self.pix[y * self.w:(y + 1) * self.w])]
        if not rows:
            return None
        cols = [x for x in range(self.w) if any(self.pix[y * self.w + x][3] for y in rows)]
        return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1

    def trimmed(self):
        """The canvas cut to its rows and columns that are not fully clear,
        framed by one clear pixel on every side. Pictures repeat, so a sample
        that lands on the very edge of a quad can wrap to the opposite edge of
        its picture: on the clear frame it draws nothing, as the clear rows
        it replaces did. The quad drawing it shrinks to the part kept, at the
        same world size per pixel, so every pixel keeps its place."""
        bounds = self.opaque_bounds()
        if bounds is None:
            return self.copy()
        left, top, right, bottom = bounds
        other = Canvas(right - left + 2, bottom - top + 2)
        for y in range(top, bottom):
            start = (y - top + 1) * other.w + 1
            other.pix[start:start + right - left] = self.pix[y * self.w + left:y * self.w + right]
        return other

    # --- shapes ---
    def rect(self, x, y, w, h, colour):
        colour = col(colour)
        for yy in range(max(0, y), min(self.h, y + h)):
            row = yy * self.w
            for xx in range(max(0, x), min(self.w, x + w)):
                self.pix[row + xx] = colour

    def frame(self, x, y, w, h, colour, thickness=1):
        for t in range(thickness):
            self.rect(x + t, y + t, w - 2 * t, 1, colour)
            self.rect(x + t, y + h - 1 - t, w - 2 * t, 1, colour)
            self.rect(x + t, y + t, 1, h - 2 * t, colour)
            self.rect(x + w - 1 - t, y + t, 1, h - 2 * t, colour)

    def rrect(self, x, y, w, h, r, colour):
        """A filled rectangle with corners rounded by radius r."""
        colour = col(colour)
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                dx = max(x + r - (xx + 0.5), (xx + 0.5) - (x + w - r), 0)
                dy = max(y + r - (yy + 0.5), (yy + 0.5) - (y + h - r), 0)
                if dx * dx + dy * dy <= r * r:
                    self.set(xx, yy, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        colour = col(colour)
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (xx + 0.5 - cx) / rx
                dy = (yy + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        colour = col(colour)
        for yy in range(int(cy - r_out) - 1, int(cy + r_out) + 2):
            for xx in range(int(cx - r_out) - 1, int(cx + r_out) + 2):
                d = (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2
                if r_in * r_in < d <= r_out * r_out:
                    self.set(xx, yy, colour)

    def line(self, x0, y0, x1, y1, colour):
        colour = col(colour)
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.set(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, points, colour):
        """Scanline fill of a polygon, points in pixel units (even-odd rule)."""
        colour = col(colour)
        ys = [p[1] for p in points]
        for yy in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = yy + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for xx in range(int(xs[i] + 0.5), int(xs[i + 1] + 0.5)):
                    self.set(xx, yy, colour)

    def vgrad(self, x, y, w, h, colours):
        """Vertical gradient through palette colours, top to bottom, reduced to
        those colours with the 4x4 Bayer dither."""
        colours = [col(c) for c in colours]
        steps = len(colours) - 1
        for yy in range(y, y + h):
            t = (yy - y) / max(1, h - 1) * steps
            i = min(int(t), steps - 1) if steps else 0
            frac = t - i
            for xx in range(x, x + w):
                if steps == 0:
                    self.set(xx, yy, colours[0])
                    continue
                threshold = (BAYER4[yy & 3][xx & 3] + 0.5) / 16.0
                self.set(xx, yy, colours[i + 1] if frac > threshold else colours[i])

    def dither(self, x, y, colour_a, colour_b, t):
        """colour_b where the Bayer threshold is below t (0..1), else colour_a."""
        return col(colour_b) if t > (BAYER4[y & 3][x & 3] + 0.5) / 16.0 else col(colour_a)

    # --- passes ---
    def outline(self, colour="K0", diagonal=False):
        """Colours every clear pixel that touches an opaque one."""
        colour = col(colour)
        src = self.copy()
        near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            near += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        for yy in range(self.h):
            for xx in range(self.w):
                if src.opaque(xx, yy):
                    continue
                if any(src.opaque(xx + dx, yy + dy) for dx, dy in near):
                    self.set(xx, yy, colour)

    def shadow(self, dx, dy, colour):
        """A hard drop shadow under the opaque pixels."""
        src = self.copy()
        colour = col(colour)
        for yy in range(self.h):
            for xx in range(self.w):
                if not src.opaque(xx, yy) and src.opaque(xx - dx, yy - dy):
                    self.set(xx, yy, colour)

    def blit(self, src, x, y, flip_x=False, flip_y=False):
        """Copies the opaque pixels of another canvas."""
        for yy in range(src.h):
            for xx in range(src.w):
                p = src.get(src.w - 1 - xx if flip_x else xx, src.h - 1 - yy if flip_y else yy)
                if p[3]:
                    self.set(x + xx, y + yy, p)

    def replace(self, mapping):
        """Swaps colours: mapping from colour to colour."""
        mapping = {col(a): col(b) for a, b in mapping.items()}
        self.pix = [mapping.get(p, p) for p in self.pix]

    def draw_map(self, x, y, rows, legend):
        """Pixels from a character map: one string per row, legend maps a
        character to a colour; characters not in the legend stay untouched."""
        for yy, row in enumerate(rows):
            for xx, ch in enumerate(row):
                if ch in legend:
                    self.set(x + xx, y + yy, legend[ch])

    # --- output ---
    def png_bytes(self):
        raw = bytearray()
        for yy in range(self.h):
            raw.append(0)
            for p in self.pix[yy * self.w:(yy + 1) * self.w]:
                raw.extend(p)
        return png_bytes(self.w, self.h, bytes(raw))


def png_bytes(width, height, rgba_rows):
    """An 8-bit RGBA PNG of filtered rows (filter byte 0 before each row)."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rgba_rows, 9)) + chunk(b"IEND", b""))
