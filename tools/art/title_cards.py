"""The two title cards: the chrome logo over the night grid, and the card that names the format."""
import math

from backdrop import Scene, paint_backdrop
from canvas import clamp, kAspect, kWidth, square_y
from lettering import Look, draw_text


def _sparkle(canvas, cx, row, size):
    """A four-pointed glint, its rays equal on screen despite the tall pixels."""
    csy = square_y(row)
    for y in range(max(0, row - int(size)), row + int(size) + 1):
        dy = square_y(y) - csy
        for x in range(max(0, int(cx - size * 1.3)), min(kWidth, int(cx + size * 1.3) + 1)):
            dx = x + 0.5 - cx
            core = math.exp(-(dx * dx + dy * dy) / 3.0)
            rays = (max(0.0, 1.0 - abs(dx) / (size * 1.3)) * math.exp(-abs(dy) / 0.6)
                    + max(0.0, 1.0 - abs(dy) / (size * 1.3)) * math.exp(-abs(dx) / 0.6))
            canvas.add(x, y, (63.0, 63.0, 63.0), clamp(core + 0.8 * rays))


def paint_title_1():
    scene = Scene(horizon=136.0, sun_centre=(160.0, 136.0), sun_radius=76.0,
                  grid_colour=(63.0, 14.0, 52.0), haze_colour=(60.0, 22.0, 40.0))
    canvas = paint_backdrop(scene, seed=1991)
    look = Look(radius=5.2, outline=2.6, glow_colour=(63.0, 20.0, 60.0), glow_reach=5.0,
                shadow_dx=5, shadow_dy=5)
    draw_text(canvas, "retrace", 160.0, 86.0 * kAspect, 8.4, look, gap=1.5, stretch=1.3)
    _sparkle(canvas, 68.0, 50, 9.0)
    _sparkle(canvas, 262.0, 79, 6.0)
    return canvas


def paint_title_2():
    scene = Scene(horizon=150.0, sun_centre=(160.0, 162.0), sun_radius=58.0,
                  grid_colour=(12.0, 46.0, 63.0), haze_colour=(44.0, 18.0, 46.0), scroll=0.5)
    canvas = paint_backdrop(scene, seed=2024)
    small = Look(radius=2.4, outline=1.6, glow_colour=(20.0, 40.0, 63.0), glow_reach=3.0,
                 shadow_dx=3, shadow_dy=3, bevel=1.4)
    big = Look(radius=3.6, outline=2.0, glow_colour=(20.0, 44.0, 63.0), glow_reach=4.0,
               shadow_dx=4, shadow_dy=4)
    draw_text(canvas, "a demo in", 160.0, 46.0 * kAspect, 4.6, small, band=(6.0, 0.0))
    draw_text(canvas, "320\u00d7200,", 160.0, 94.0 * kAspect, 6.5, big, band=(6.0, 0.0))
    draw_text(canvas, "256 colours", 160.0, 136.0 * kAspect, 5.2, big, band=(6.0, 0.0))
    _sparkle(canvas, 262.0, 60, 7.0)
    return canvas
