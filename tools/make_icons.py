#!/usr/bin/env python3
"""Draws Gyrandel's icons and writes them as .ico files (32-bit BGRA plus an AND mask, and PNG for
the large sizes).

Standard library only. Shapes are signed distance functions in the icon's own units (one unit is
one pixel at the nominal size); every pixel is supersampled, which gives clean anti-aliased edges.

    tools/make_icons.py [--out res] [--preview preview.png]
"""

import argparse
import math
import os
import struct
import zlib

SS = 8  # samples per pixel along each axis


# ---- signed distance primitives (negative inside) ------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - t * ex, wy - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, radius, start, sweep, r):
    """A stroke of half-width r along a circle, from angle start (degrees, y down, clockwise)
    through sweep degrees, with round ends."""
    a0 = math.radians(start)
    s = math.radians(sweep)
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (a0, a0 + s)]

    def d(x, y):
        ang = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if ang <= s:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r
    return d


def arc_point(cx, cy, radius, angle):
    a = math.radians(angle)
    return cx + radius * math.cos(a), cy + radius * math.sin(a)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(f, g):
    return lambda x, y: max(f(x, y), -g(x, y))


def grow(f, w):
    return lambda x, y: f(x, y) - w


def arrow_head(tipx, tipy, dirx, diry, length, half_width):
    """Triangle pointing along (dirx, diry) with its tip at (tipx, tipy)."""
    n = math.hypot(dirx, diry)
    dirx, diry = dirx / n, diry / n
    bx, by = tipx - dirx * length, tipy - diry * length
    px, py = -diry, dirx
    return polygon([(tipx, tipy), (bx + px * half_width, by + py * half_width),
                    (bx - px * half_width, by - py * half_width)])


# ---- painting -------------------------------------------------------------------------------------

def rgb(hexstr, a=255):
    return (int(hexstr[0:2], 16), int(hexstr[2:4], 16), int(hexstr[4:6], 16), a)


def vertical(top, bottom, y0, y1):
    """A paint that runs from colour top at y0 to bottom at y1."""
    def paint(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return paint


class Canvas:
    def __init__(self, size, units=None):
        self.size = size
        self.scale = (units or size) / size  # icon units per pixel
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]  # premultiplied, 0..1

    def fill(self, shape, paint):
        if not callable(paint):
            colour = paint
            paint = lambda x, y: colour
        step = 1.0 / SS
        for py in range(self.size):
            row = self.px[py]
            for px in range(self.size):
                cx, cy = (px + 0.5) * self.scale, (py + 0.5) * self.scale
                # Skip pixels far from the shape quickly.
                if shape(cx, cy) > self.scale:
                    continue
                acc = [0.0, 0.0, 0.0, 0.0]
                for j in range(SS):
                    y = (py + (j + 0.5) * step) * self.scale
                    for i in range(SS):
                        x = (px + (i + 0.5) * step) * self.scale
                        if shape(x, y) <= 0:
                            r, g, b, a = paint(x, y)
                            a /= 255.0
                            acc[0] += r / 255.0 * a
                            acc[1] += g / 255.0 * a
                            acc[2] += b / 255.0 * a
                            acc[3] += a
                n = SS * SS
                if acc[3] == 0:
                    continue
                sr, sg, sb, sa = (v / n for v in acc)
                dr, dg, db, da = row[px]
                k = 1.0 - sa
                row[px] = (sr + dr * k, sg + dg * k, sb + db * k, sa + da * k)

    def outlined(self, shape, paint, line, width):
        self.fill(grow(shape, width), line)
        self.fill(shape, paint)

    def rgba(self):
        """Rows top to bottom of straight (not premultiplied) 8-bit RGBA."""
        out = []
        for row in self.px:
            line = []
            for r, g, b, a in row:
                if a <= 0:
                    line.append((0, 0, 0, 0))
                    continue
                line.append(tuple(int(round(min(1.0, v / a) * 255)) for v in (r, g, b)) +
                            (int(round(min(1.0, a) * 255)),))
            out.append(line)
        return out


# ---- the program's icon ---------------------------------------------------------------------------

def draw_program16():
    """The 16 x 16 version, drawn on the pixel grid: two frames and a bolder arrow."""
    c = Canvas(16)
    ink = rgb("1d2b45")
    start, sweep = 70.0, 205.0
    ring = arc(8, 8.8, 5.6, start, sweep, 1.1)
    end = math.radians(start + sweep)
    ex, ey = arc_point(8, 8.8, 5.6, start + sweep)
    tangent = (-math.sin(end), math.cos(end))
    head = arrow_head(ex + tangent[0] * 3.3, ey + tangent[1] * 3.3, tangent[0], tangent[1], 4.4, 2.9)
    c.outlined(union(ring, head), vertical(rgb("8ae85e"), rgb("2a9a1c"), 1, 15), ink, 0.55)
    for k, (x0, y0, x1, y1) in enumerate([(3, 6, 9, 10), (6, 9, 12, 13)]):
        front = k == 1
        c.fill(box(x0 - 1, y0 - 1, x1 + 1, y1 + 1), ink)
        c.fill(box(x0, y0, x1, y1), rgb("ffffff") if front else rgb("dfe6f0"))
        c.fill(box(x0, y0, x1, y0 + 2), rgb("3d86f0") if front else rgb("7590bb"))
    return c


def draw_program(size):
    """Stacked window frames inside a circular arrow, drawn on a 48-unit grid."""
    if size <= 16:
        return draw_program16()
    c = Canvas(size, 48)
    small = False
    ink = rgb("1d2b45")
    line = 2.2 if small else (1.4 if size <= 32 else 1.1)

    # Circular arrow: about four fifths of a turn, clockwise, its head at the top right.
    ring_r, ring_w = (17.0, 3.3) if small else (17.2, 2.4)
    start, sweep = 25.0, 265.0
    ring = arc(24, 24, ring_r, start, sweep, ring_w)
    end = math.radians(start + sweep)
    ex, ey = arc_point(24, 24, ring_r, start + sweep)
    tangent = (-math.sin(end), math.cos(end))
    head_len, head_w = (11.0, 7.4) if small else (10.0, 6.2)
    tipx, tipy = ex + tangent[0] * head_len * 0.7, ey + tangent[1] * head_len * 0.7
    head = arrow_head(tipx, tipy, tangent[0], tangent[1], head_len, head_w)
    arrow = union(ring, head)
    c.outlined(arrow, vertical(rgb("7fdc55"), rgb("2e9a1e"), 4, 44), ink, line * 0.8)

    # Window frames, back to front, stepping down and right.
    if small:
        frames = [(9, 11, 31, 29), (17, 19, 39, 37)]
    else:
        frames = [(11, 11, 30, 26), (15, 16, 34, 31), (19, 21, 38, 36)]
    for k, (x0, y0, x1, y1) in enumerate(frames):
        front = k == len(frames) - 1
        frame = box(x0, y0, x1, y1, 1.2)
        c.fill(grow(frame, line), ink)
        c.fill(frame, rgb("ffffff") if front else rgb("dfe6f0"))
        bar_h = 7.0 if small else 5.0
        title = box(x0, y0, x1, y0 + bar_h, 1.2)
        bar = vertical(rgb("5aa0ff"), rgb("1f5fd0"), y0, y0 + bar_h) if front else \
            vertical(rgb("8fa9cf"), rgb("5d7aa6"), y0, y0 + bar_h)
        c.fill(lambda x, y, t=title, f=frame: max(t(x, y), f(x, y)), bar)
    return c


# ---- 16 x 16 button glyphs ------------------------------------------------------------------------

def glyph_refresh():
    c = Canvas(16)
    ink = rgb("1a4d8f")
    start, sweep = 340.0, 270.0
    ring = arc(8.2, 8.7, 4.8, start, sweep, 1.15)
    end = start + sweep
    ex, ey = arc_point(8.2, 8.7, 4.8, end)
    t = (-math.sin(math.radians(end)), math.cos(math.radians(end)))
    head = arrow_head(ex + t[0] * 2.6, ey + t[1] * 2.6, t[0], t[1], 4.4, 3.2)
    c.outlined(union(ring, head), vertical(rgb("6ab8ff"), rgb("1f6fd8"), 2, 14), ink, 0.75)
    return c


def glyph_begin():
    c = Canvas(16)
    tri = polygon([(4.2, 2.2), (13.6, 8.0), (4.2, 13.8)])
    c.outlined(tri, vertical(rgb("8ef06a"), rgb("1f9a2a"), 2, 14), rgb("135e1a"), 0.8)
    return c


def glyph_exit():
    c = Canvas(16)
    cross = union(capsule(4, 4, 12, 12, 1.7), capsule(12, 4, 4, 12, 1.7))
    c.outlined(cross, vertical(rgb("ff7a6a"), rgb("cc1b12"), 2, 14), rgb("7a0d08"), 0.8)
    return c


def glyph_help():
    c = Canvas(16)
    disc = circle(8, 8, 6.6)
    c.outlined(disc, vertical(rgb("6fb4ff"), rgb("1c5fc8"), 1, 15), rgb("143f85"), 0.7)
    white = rgb("ffffff")
    hook = arc(8, 6.1, 2.3, 180.0, 225.0, 0.95)
    stem = capsule(8.0, 8.6, 8.0, 9.2, 0.95)
    dot = circle(8, 11.9, 1.1)
    c.fill(union(hook, stem, dot), white)
    return c


def glyph_save():
    c = Canvas(16)
    ink = rgb("0f1d3a")
    body = polygon([(2, 2), (12.3, 2), (14, 3.7), (14, 14), (2, 14)])
    c.outlined(body, vertical(rgb("4a72c4"), rgb("203f86"), 2, 14), ink, 0.6)
    shutter = box(4.6, 2, 11.4, 6.4, 0.4)
    c.fill(shutter, vertical(rgb("f2f4f7"), rgb("a9b1bd"), 2, 6.4))
    c.fill(box(9.0, 2.8, 10.4, 5.6), rgb("3a4454"))
    label = box(4, 8.6, 12, 14, 0.3)
    c.fill(label, rgb("ffffff"))
    for yy in (10.3, 12.1):
        c.fill(box(5, yy - 0.35, 11, yy + 0.35), rgb("9aa6b8"))
    return c


def glyph_home():
    c = Canvas(16)
    ink = rgb("4a2412")
    walls = box(3.6, 7.4, 12.4, 14.2)
    c.outlined(walls, vertical(rgb("fff1d0"), rgb("e6c98f"), 7, 14), ink, 0.7)
    door = box(6.7, 9.8, 9.3, 14.2)
    c.fill(door, vertical(rgb("b0672e"), rgb("7a3d14"), 9.8, 14.2))
    roof = polygon([(8, 1.6), (15.0, 8.2), (1.0, 8.2)])
    c.outlined(roof, vertical(rgb("ff6a4a"), rgb("c22a12"), 2, 8), ink, 0.7)
    chimney = box(11.0, 2.6, 12.6, 5.2)
    c.fill(lambda x, y: max(chimney(x, y), -roof(x, y) - 0.2), rgb("8a3a1a"))
    return c


def glyph_arrow(right):
    c = Canvas(16)
    pts = [(2, 6.2), (8, 6.2), (8, 2.4), (14, 8), (8, 13.6), (8, 9.8), (2, 9.8)]
    if not right:
        pts = [(16 - x, y) for x, y in pts]
    c.outlined(polygon(pts), vertical(rgb("7cc4ff"), rgb("1f62cc"), 2, 14), rgb("123f82"), 0.8)
    return c


GLYPHS = [
    ("glyph_refresh", glyph_refresh),
    ("glyph_begin", glyph_begin),
    ("glyph_exit", glyph_exit),
    ("glyph_help", glyph_help),
    ("glyph_save", glyph_save),
    ("glyph_home", glyph_home),
    ("glyph_back", lambda: glyph_arrow(False)),
    ("glyph_next", lambda: glyph_arrow(True)),
]


# ---- file formats ---------------------------------------------------------------------------------

def ico_image(rows):
    """A BITMAPINFOHEADER image: 32-bit BGRA colour rows bottom-up, then the 1-bit AND mask."""
    h, w = len(rows), len(rows[0])
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((w + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:  # transparent where blending is not available
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


# From this size up an image is kept as PNG inside the .ico: a fraction of the bytes. Smaller ones,
# which the program loads at start (window, tray, buttons), stay plain images that the system
# reads without a PNG decoder.
PNG_FROM = 48


def write_ico(path, images):
    count = len(images)
    blobs = [png_bytes(rows) if len(rows) >= PNG_FROM else ico_image(rows) for rows in images]
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    for rows, blob in zip(images, blobs):
        w, h = len(rows[0]), len(rows)
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def png_bytes(rows):
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    return png


def write_png(path, rows):
    with open(path, "wb") as f:
        f.write(png_bytes(rows))


def preview(path, program, glyphs):
    """Each icon at its own size and enlarged 6x, over a button face and over white."""
    zoom, pad = 6, 8
    tiles = [img for img in program] + glyphs
    width = sum(len(t[0]) * zoom + pad for t in tiles) + pad
    height = pad * 3 + 48 * zoom + 48 + pad
    backs = [(0xf0, 0xf0, 0xf0), (0xff, 0xff, 0xff)]
    canvas = []
    for y in range(height * 2):
        back = backs[0] if y < height else backs[1]
        canvas.append([back + (255,)] * width)

    def put(x0, y0, img, z, back):
        for y, row in enumerate(img):
            for x, (r, g, b, a) in enumerate(row):
                k = a / 255.0
                px = (int(r * k + back[0] * (1 - k)), int(g * k + back[1] * (1 - k)),
                      int(b * k + back[2] * (1 - k)), 255)
                for yy in range(z):
                    for xx in range(z):
                        canvas[y0 + y * z + yy][x0 + x * z + xx] = px
    for half, back in enumerate(backs):
        x = pad
        top = half * height
        for t in tiles:
            put(x, top + pad, t, zoom, back)
            put(x, top + pad * 2 + 48 * zoom, t, 1, back)
            x += len(t[0]) * zoom + pad
    write_png(path, canvas)


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "res"))
    ap.add_argument("--preview")
    args = ap.parse_args()

    program = [draw_program(s).rgba() for s in (16, 32, 48)]
    write_ico(os.path.join(args.out, "gyrandel.ico"), program)
    glyphs = []
    for name, draw in GLYPHS:
        rows = draw().rgba()
        glyphs.append(rows)
        write_ico(os.path.join(args.out, name + ".ico"), [rows])
    if args.preview:
        preview(args.preview, program, glyphs)


if __name__ == "__main__":
    main()
