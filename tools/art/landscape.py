"""The swaying picture: hills at dusk under a low sun, mirrored in rippling water."""
import math

from canvas import Canvas, clamp, kAspect, kHeight, kWidth, lerp, smoothstep
from gradient import along
from lcg import Lcg

kShore = 132  # first row of water
kSun = (182.0, 103.0)  # pixel column and row of the sun's centre
kSunRadius = 16.0  # horizontal, in pixels
kSkyStops = [(0.0, (3.0, 4.0, 17.0)), (0.3, (9.0, 8.0, 29.0)), (0.55, (26.0, 12.0, 36.0)),
             (0.72, (50.0, 20.0, 32.0)), (0.84, (62.0, 34.0, 20.0)), (1.0, (63.0, 54.0, 28.0))]
# Whole numbers of waves across the width keep the left and right edges continuous when wrapped.
kLayers = [
    # base row, waves as (cycles, rows, phase), colour near the ridge, colour at the shore
    (116.0, [(2, 6.0, 0.4), (5, 4.0, 1.3), (11, 1.6, 2.0), (23, 0.6, 0.7)],
     (42.0, 20.0, 38.0), (54.0, 30.0, 36.0)),
    (124.0, [(3, 7.0, 2.6), (7, 3.0, 0.2), (13, 1.4, 1.1), (29, 0.5, 2.9)],
     (24.0, 10.0, 30.0), (32.0, 15.0, 32.0)),
    (131.0, [(1, 5.0, 1.9), (4, 6.0, 3.7), (9, 2.2, 0.6), (19, 0.9, 1.6)],
     (9.0, 4.0, 17.0), (12.0, 6.0, 20.0)),
]
kClouds = [  # centre column, row, half length, half thickness in rows; all end short of the edges
    (120.0, 58.0, 90.0, 2.2), (205.0, 70.0, 80.0, 1.8), (150.0, 84.0, 110.0, 2.6),
    (240.0, 95.0, 55.0, 1.5), (95.0, 99.0, 65.0, 1.4), (175.0, 47.0, 55.0, 1.4),
]


def ridge_row(layer, x):
    base, waves, _, _ = layer
    u = x / kWidth * 2.0 * math.pi
    height = sum(rows * (1.0 + math.sin(cycles * u + phase)) for cycles, rows, phase in waves)
    return base - height


def _from_sun(x):
    """Horizontal distance to the sun measured round the wrapped row, smooth at the far side."""
    return kWidth / math.pi * abs(math.sin(math.pi * (x - kSun[0]) / kWidth))


def _sky(x, y):
    colour = along(kSkyStops, y / kShore)
    dx = _from_sun(x)
    dy = (y - kSun[1]) * kAspect
    d = math.hypot(dx, dy)
    colour = lerp(colour, (63.0, 52.0, 30.0), 0.65 * math.exp(-max(d - kSunRadius, 0.0) / 24.0))
    colour = lerp(colour, (63.0, 36.0, 26.0), 0.35 * math.exp(-max(d - kSunRadius, 0.0) / 90.0))
    for cx, cy, half_len, half_thick in kClouds:
        run = (x - cx) / half_len
        if abs(run) < 1.0 and abs(y - cy) < half_thick * 3.0:
            lit = math.exp(-abs(x - kSun[0]) / 80.0)
            tint = lerp((28.0, 12.0, 34.0), (63.0, 34.0, 36.0), clamp(cy / kShore + 0.3 * lit))
            density = (1.0 - run * run) ** 2 * math.exp(-((y - cy) / half_thick) ** 2)
            colour = lerp(colour, lerp(tint, (63.0, 56.0, 44.0), 0.5 * lit), 0.8 * density)
    disc = clamp(kSunRadius - d + 0.5)
    return lerp(colour, (63.0, 62.0, 48.0), disc)


def _land(x, y, colour):
    for layer in kLayers:
        top = ridge_row(layer, x)
        cover = clamp(y + 0.5 - top)
        if cover <= 0.0:
            continue
        depth = smoothstep(top, kShore, y)
        body = lerp(layer[2], layer[3], depth)
        rim = math.exp(-_from_sun(x) / 45.0) * clamp(1.0 - (y - top) / 2.0)
        colour = lerp(colour, lerp(body, (63.0, 44.0, 30.0), 0.6 * rim), cover)
    return colour


def _above(x, y):
    """Colour of the scene above the water at a point in pixel coordinates."""
    return _land(x, y, _sky(x, y))


def _paint_above(canvas):
    offsets = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for y in range(kShore):
        for x in range(kWidth):
            total = (0.0, 0.0, 0.0)
            for ox, oy in offsets:
                c = _above(x + ox, y + oy)
                total = (total[0] + c[0], total[1] + c[1], total[2] + c[2])
            canvas.set(x, y, (total[0] / 4.0, total[1] / 4.0, total[2] / 4.0))


def _stars(canvas):
    rng = Lcg(77)
    for _ in range(40):
        x = int(rng.next() * (kWidth - 1))
        y = 2 + int(rng.next() * 40)
        canvas.blend(x, y, (44.0, 46.0, 63.0), (0.25 + 0.5 * rng.next()) * (1.0 - y / 48.0))


def _reflection(canvas, x, y):
    depth = y - kShore + 1
    u = x / kWidth * 2.0 * math.pi
    sway = (0.6 + depth * 0.05) * math.sin(depth * 0.9 + math.sin(3 * u) * 1.5)
    source_x = (x + sway) % kWidth
    left = int(source_x)
    frac = source_x - left
    row = max(0, kShore - depth)
    a = canvas.get(left, row)
    b = canvas.get((left + 1) % kWidth, row)
    return lerp(a, b, frac)


def _glitter(canvas, y, depth, rng):
    """Short bright dashes under the sun, scattered wider and longer towards the viewer."""
    spread = 7.0 + depth * 0.8
    for _ in range(2 + depth // 10):
        offset = (rng.next() + rng.next() + rng.next() - 1.5) * spread
        half = 0.6 + rng.next() * (1.2 + depth * 0.08)
        bright = (0.35 + 0.55 * rng.next()) * math.exp(-(offset / spread) ** 2)
        centre = kSun[0] + offset
        for x in range(int(centre - half) - 1, int(centre + half) + 2):
            cover = clamp(half + 0.5 - abs(x + 0.5 - centre))
            canvas.blend(x, y, (63.0, 58.0, 42.0), bright * cover)


def _water(canvas):
    rng = Lcg(4242)
    for y in range(kShore, kHeight):
        depth = y - kShore + 1
        near = depth / (kHeight - kShore)
        ripple = math.sin(8.0 * math.sqrt(depth) * 2.2)
        row = [_reflection(canvas, x, y) for x in range(kWidth)]
        for x in range(kWidth):
            colour = lerp(row[x], (3.0, 4.0, 14.0), 0.2 + 0.45 * near)
            canvas.set(x, y, lerp(colour, (0.0, 0.0, 6.0), 0.12 * max(ripple, 0.0)))
        if depth == 1:
            for x in range(kWidth):
                canvas.blend(x, y, (50.0, 34.0, 36.0), 0.35)
        _glitter(canvas, y, depth, rng)


def _bird(canvas, cx, cy, span):
    """Two shallow wing curves meeting at the body, drawn with soft edges."""
    for x in range(int(cx - span) - 1, int(cx + span) + 2):
        dx = abs(x + 0.5 - cx) / span
        if dx > 1.0:
            continue
        wing = cy - span * 0.45 * math.sin(dx * math.pi) / kAspect + dx * span * 0.2
        for y in range(int(wing) - 1, int(wing) + 2):
            canvas.blend(x, y, (12.0, 5.0, 20.0), 0.85 * clamp(1.0 - abs(y + 0.5 - wing) / 0.9))


def paint_wobble():
    canvas = Canvas()
    _paint_above(canvas)
    _stars(canvas)
    _water(canvas)
    for cx, cy, span in ((118.0, 74.0, 4.0), (131.0, 69.0, 3.2), (127.0, 80.0, 2.6)):
        _bird(canvas, cx, cy, span)
    return canvas
