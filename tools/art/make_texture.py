"""Draws the rotating texture: a gold-rimmed blue disc with a raised red letter R, as an indexed PNG."""

import math
import struct
import sys
import zlib
from pathlib import Path

from gradient import along

SIDE = 53
CENTRE = (26.5, 27.5)  # middle of the pivot texel, column 26, row 27
SUBSAMPLES = 4

RIM_OUTER = 25.0
RIM_INNER = 20.6
FACE_RADIUS = 19.3

# Ramps in 6-bit components: (first index, shades, keys of (position, colour)).
RAMPS = {
    "gold": (1, 32, [(0.0, (3, 1, 0)), (0.35, (34, 18, 2)), (0.7, (57, 42, 8)),
                     (0.9, (63, 58, 30)), (1.0, (63, 63, 54))]),
    "blue": (33, 32, [(0.0, (1, 1, 7)), (0.5, (5, 14, 38)), (0.8, (16, 34, 58)),
                      (1.0, (42, 54, 63))]),
    "red": (65, 32, [(0.0, (7, 0, 2)), (0.45, (44, 5, 6)), (0.75, (62, 26, 8)),
                     (0.92, (63, 50, 24)), (1.0, (63, 62, 50))]),
    "steel": (97, 16, [(0.0, (2, 2, 4)), (1.0, (56, 58, 63))]),
}


def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


LIGHT = normalise((-0.55, -0.65, 0.75))  # from the upper left, towards the viewer
HALFWAY = normalise((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))


def build_palette():
    palette = [(0, 0, 0)] * 256
    for first, shades, keys in RAMPS.values():
        for i in range(shades):
            colour = along(keys, i / (shades - 1))
            palette[first + i] = tuple(int(round(c)) for c in colour)
    return palette


def shade(normal, ambient=0.1, diffuse=0.78, specular=0.55):
    n = normalise(normal)
    lit = max(0.0, sum(a * b for a, b in zip(n, LIGHT)))
    gloss = max(0.0, sum(a * b for a, b in zip(n, HALFWAY))) ** 24
    return ambient + diffuse * lit + specular * gloss


def box_distance(x, y, left, top, right, bottom):
    dx = max(left - x, x - right)
    dy = max(top - y, y - bottom)
    outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
    return outside + min(max(dx, dy), 0.0)


def letter_distance(x, y):
    """Signed distance to the letter R, negative inside; x, y relative to the centre."""
    stem = box_distance(x, y, -10.0, -14.0, -4.0, 14.0)
    outer = min(box_distance(x, y, -10.0, -14.0, 2.0, 1.0), math.hypot(x - 2.0, y + 6.5) - 7.5)
    hole = min(box_distance(x, y, -5.0, -9.0, 2.0, -4.0), math.hypot(x - 2.0, y + 6.5) - 2.5)
    bowl = max(outer, -hole)
    # The leg runs from under the bowl to the lower right, cut flat at the baseline.
    slope = 6.6 / 14.0
    across = (x - (-2.2 + y * slope)) / math.sqrt(1.0 + slope * slope)
    leg = max(abs(across - 3.0) - 3.0, -y, y - 14.0)
    return min(stem, bowl, leg)


def letter_sample(x, y, depth):
    """Colour of the raised letter: a flat top and a bevel that catches the light."""
    bevel = 1.5
    if depth >= bevel:
        return along(RAMPS["red"][2], 0.62)
    eps = 0.05
    gx = (letter_distance(x + eps, y) - letter_distance(x - eps, y)) / (2 * eps)
    gy = (letter_distance(x, y + eps) - letter_distance(x, y - eps)) / (2 * eps)
    tilt = 1.3 / bevel
    return along(RAMPS["red"][2], 0.08 + 0.9 * shade((gx * tilt, gy * tilt, 1.0)))


def marker_distance(x, y):
    """The small triangle on the rim that points to the top of the letter."""
    return max(abs(x) * (4.0 / 3.4) - 24.9 - y, y + 20.9)


def face_sample(x, y, r):
    dish = shade((x * 0.025, y * 0.025, 1.0), ambient=0.15, diffuse=0.5, specular=0.0)
    shadow = letter_distance(x - 1.3, y - 1.5)
    if shadow < 0.6:
        dish *= 0.45 + 0.55 * max(0.0, shadow) / 0.6
    return along(RAMPS["blue"][2], dish - 0.12 * (r / FACE_RADIUS) ** 2)


def bead_normal(x, y, r, inner, outer):
    """Surface normal of a ring with a rounded cross-section between two radii."""
    t = (r - (outer + inner) / 2) / ((outer - inner) / 2) * 0.88
    return t * x / r, t * y / r, math.sqrt(1.0 - t * t)


def rim_sample(x, y, r):
    normal = bead_normal(x, y, r, RIM_INNER, RIM_OUTER)
    if marker_distance(x, y) < 0:
        return "red", along(RAMPS["red"][2], 0.2 + 0.8 * shade(normal))
    return "gold", along(RAMPS["gold"][2], 0.95 * shade(normal, ambient=0.04))


def sample(x, y):
    """Ramp name and colour at a point relative to the centre, or None outside the disc."""
    r = math.hypot(x, y)
    if r >= RIM_OUTER:
        return None
    if r >= RIM_INNER:
        return rim_sample(x, y, r)
    if r >= FACE_RADIUS:
        return "steel", along(RAMPS["steel"][2], 0.4 * shade(bead_normal(x, y, r, FACE_RADIUS, RIM_INNER)))
    depth = -letter_distance(x, y)
    if depth > 0:
        return "red", letter_sample(x, y, depth)
    return "blue", face_sample(x, y, r)


def nearest_in_ramp(palette, ramp, colour):
    first, shades, _ = RAMPS[ramp]
    return min(range(first, first + shades),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))


def texel(palette, column, row):
    """Keeps the ramp most subsamples fell in; its subsamples are averaged with black outside the disc."""
    hits = {}
    for sy in range(SUBSAMPLES):
        for sx in range(SUBSAMPLES):
            x = column + (sx + 0.5) / SUBSAMPLES - CENTRE[0]
            y = row + (sy + 0.5) / SUBSAMPLES - CENTRE[1]
            hit = sample(x, y)
            if hit is not None:
                hits.setdefault(hit[0], []).append(hit[1])
    count = SUBSAMPLES * SUBSAMPLES
    inside = sum(len(colours) for colours in hits.values())
    if inside * 4 < count:
        return 0
    ramp = max(sorted(hits), key=lambda name: len(hits[name]))
    weight = len(hits[ramp]) + count - inside
    mean = [sum(channel) / weight for channel in zip(*hits[ramp])]
    return nearest_in_ramp(palette, ramp, mean)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def indexed_png(width, height, pixels, palette):
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = bytes(((c << 2) | (c >> 4)) for entry in palette for c in entry)
    rows = b"".join(b"\0" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", plte)
            + png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data/art/texture.png"
    palette = build_palette()
    pixels = [texel(palette, x, y) for y in range(SIDE) for x in range(SIDE)]
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(indexed_png(SIDE, SIDE, pixels, palette))


if __name__ == "__main__":
    main()
