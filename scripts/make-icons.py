#!/usr/bin/env python3
"""Draws the page's icons (app/web/icon-*.png): the crane truck in yellow on
the game's dark slate, as a home-screen icon (rounded square, 192 and 512
pixels) and as a maskable one (full bleed, the truck inside the middle 80%
that every mask shape keeps). Plain Python: shapes are sampled 4x4 times per
pixel and written as PNG with zlib.

    python3 scripts/make-icons.py        # rewrites app/web/icon-*.png
"""
import math
import os
import struct
import zlib

SLATE = (0x1D, 0x27, 0x33)
YELLOW = (0xF2, 0xB5, 0x3A)
DARK = (0x3A, 0x44, 0x50)
GLASS = (0x9F, 0xD3, 0xF0)
STEEL = (0xD9, 0xDE, 0xE3)


def rounded_square(x, y, radius):
    """Inside a unit square with corners rounded by radius."""
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and 0 <= x <= 1 and 0 <= y <= 1


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def truck(x, y):
    """The colour of the truck drawing at (x, y) in a unit box (y down), or None."""
    # Wheels (over everything below them).
    for wx in (0.24, 0.70):
        d = math.hypot(x - wx, y - 0.74)
        if d <= 0.045:
            return STEEL
        if d <= 0.105:
            return DARK
    # The boom from the turntable up and back, the cable and the hook.
    if segment_distance(x, y, 0.36, 0.50, 0.80, 0.16) <= 0.035:
        return YELLOW
    if abs(x - 0.80) <= 0.008 and 0.16 <= y <= 0.40:
        return STEEL
    if math.hypot(x - 0.80, y - 0.44) <= 0.045 and math.hypot(x - 0.80, y - 0.44) >= 0.022 and y >= 0.42:
        return STEEL
    # Turntable.
    if math.hypot(x - 0.36, y - 0.52) <= 0.07 and y <= 0.58:
        return DARK
    # Cab with its window, then the chassis.
    if 0.08 <= x <= 0.30 and 0.38 <= y <= 0.66:
        if 0.12 <= x <= 0.26 and 0.42 <= y <= 0.52:
            return GLASS
        return YELLOW
    if 0.08 <= x <= 0.88 and 0.58 <= y <= 0.70:
        return YELLOW
    return None


def draw(size, maskable):
    rows = []
    samples = 4
    for py in range(size):
        row = bytearray([0])  # filter byte
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (px + (sx + 0.5) / samples) / size
                    v = (py + (sy + 0.5) / samples) / size
                    if not maskable and not rounded_square(u, v, 0.18):
                        continue
                    # The truck in the middle: 80% of a maskable icon (its
                    # safe zone), 84% of a plain one.
                    scale = 0.80 if maskable else 0.84
                    colour = truck((u - 0.5) / scale + 0.5, (v - 0.5) / scale + 0.52) or SLATE
                    acc[0] += colour[0]
                    acc[1] += colour[1]
                    acc[2] += colour[2]
                    acc[3] += 255
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(round(c / n * 255 / alpha) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(round(alpha))
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "web")
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw(size, maskable))
        print("wrote app/web/" + name)


if __name__ == "__main__":
    main()
