"""Floating-point RGB canvas in 6-bit colour units, blending helpers and pixel-aspect constants."""

kWidth = 320
kHeight = 200
# Shown at 4:3, each pixel is this much taller than wide; shapes are laid out in square units.
kAspect = 1.2


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def square_y(row):
    """Centre of a pixel row in square units."""
    return (row + 0.5) * kAspect


class Canvas:
    def __init__(self, colour=(0.0, 0.0, 0.0)):
        self.px = [colour] * (kWidth * kHeight)

    def get(self, x, y):
        return self.px[y * kWidth + x]

    def set(self, x, y, colour):
        self.px[y * kWidth + x] = colour

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0:
            return
        i = y * kWidth + x
        self.px[i] = lerp(self.px[i], colour, min(alpha, 1.0))

    def add(self, x, y, colour, amount):
        if amount <= 0.0:
            return
        i = y * kWidth + x
        r, g, b = self.px[i]
        self.px[i] = (r + colour[0] * amount, g + colour[1] * amount, b + colour[2] * amount)

    def clamped(self):
        return [(clamp(r, 0.0, 63.0), clamp(g, 0.0, 63.0), clamp(b, 0.0, 63.0))
                for r, g, b in self.px]

