"""Night backdrop shared by the title cards: starry sky, striped sun, hills and a neon floor grid."""
from dataclasses import dataclass
import math

from canvas import Canvas, clamp, kAspect, kHeight, kWidth, lerp, smoothstep, square_y
from gradient import along
from lcg import Lcg

kTopColour = (1, 0, 7)  # exact colour of the rows the demo overdraws with its own line
kTopRows = 4


@dataclass
class Scene:
    horizon: float  # row of the horizon line
    sun_centre: tuple  # (x pixel, row)
    sun_radius: float  # horizontal, in pixels
    grid_colour: tuple
    haze_colour: tuple
    scroll: float = 0.0  # shifts the cross lines of the floor towards the viewer


def _sky_colour(scene, y):
    t = clamp((y - kTopRows) / (scene.horizon - kTopRows))
    return along([(0.0, kTopColour), (0.35, (5.0, 2.0, 20.0)), (0.65, (16.0, 4.0, 30.0)),
                 (0.88, (38.0, 8.0, 36.0)), (1.0, scene.haze_colour)], t)


def _stars(canvas, scene, seed):
    rng = Lcg(seed)
    for _ in range(170):
        x = int(rng.next() * kWidth)
        y = kTopRows + 3 + int(rng.next() * (scene.horizon - kTopRows - 20))
        fade = 1.0 - (y / scene.horizon) ** 2
        bright = (0.25 + 0.75 * rng.next() ** 2) * fade
        tint = lerp((40.0, 44.0, 63.0), (63.0, 58.0, 50.0), rng.next())
        canvas.blend(x, y, tint, bright)
        if bright > 0.7:
            for dx, dy, a in ((-1, 0, 0.45), (1, 0, 0.45), (0, -1, 0.35), (0, 1, 0.35),
                              (-2, 0, 0.15), (2, 0, 0.15)):
                if 0 <= x + dx < kWidth and kTopRows < y + dy < kHeight:
                    canvas.blend(x + dx, y + dy, tint, bright * a)


def _sun(canvas, scene):
    cx, cy = scene.sun_centre
    radius = scene.sun_radius
    csy = cy * kAspect
    for y in range(kTopRows, int(scene.horizon) + 1):
        sy = square_y(y)
        v = (sy - (csy - radius)) / (2.0 * radius)  # 0 at the top of the disc, 1 at the bottom
        rise = (scene.horizon * kAspect - sy) / radius  # height above the horizon, in radii
        cut = 0.0
        for k in range(5):
            half = (0.012 + 0.008 * k) * radius
            off = abs(rise - (0.5 - 0.1 * k)) * radius
            cut = max(cut, clamp((half - off) / kAspect + 0.5))
        colour = along([(0.0, (63.0, 62.0, 30.0)), (0.25, (63.0, 46.0, 14.0)),
                       (0.5, (62.0, 16.0, 34.0))], v)
        for x in range(kWidth):
            d = math.hypot(x + 0.5 - cx, sy - csy)
            canvas.add(x, y, (30.0, 6.0, 22.0), 0.5 * math.exp(-max(d - radius, 0.0) / 22.0))
            canvas.blend(x, y, colour, clamp(radius - d + 0.5) * (1.0 - cut))


def _hill_height(scene, x):
    u = x / kWidth * 2.0 * math.pi
    ridge = (14.0 + 7.0 * math.sin(3 * u + 0.7) + 4.0 * math.sin(7 * u + 1.9)
             + 1.5 * math.sin(13 * u + 0.3) + 0.5 * math.sin(29 * u + 2.2))
    valley = smoothstep(40.0, 120.0, abs(x - scene.sun_centre[0]))
    return ridge * (0.25 + 0.75 * valley)


def _hills(canvas, scene):
    for x in range(kWidth):
        top = scene.horizon - _hill_height(scene, x + 0.5) / kAspect
        for y in range(int(top), int(scene.horizon) + 1):
            depth = clamp((y - top) / 18.0)
            colour = lerp(lerp(scene.grid_colour, (6.0, 1.0, 14.0), 0.55), (3.0, 0.0, 9.0), depth)
            canvas.blend(x, y, colour, clamp(y + 1.0 - top))


def _grid_strength(coordinate, per_pixel):
    """Brightness of a grid line family at a sample, with the lines fading as they crowd."""
    off = abs(coordinate - round(coordinate)) / max(per_pixel, 1e-6)
    core = clamp(1.0 - off / 0.9)
    halo = 0.35 * math.exp(-off / 2.0)
    spacing = 1.0 / max(per_pixel, 1e-6)
    crowd = smoothstep(2.0, 9.0, spacing)
    return (core + halo) * crowd + 0.22 * (1.0 - crowd)


def _floor_samples(drop_rows):
    """Sample offsets for one pixel; rows near the horizon need more to tame the crowded lines."""
    n = 4 if drop_rows < 30 else 2
    return [((i + 0.5) / n, (j + 0.5) / n) for j in range(n) for i in range(n)]


def _floor(canvas, scene):
    across = 1.6  # world units per pixel of screen at a drop of one square unit
    deep = 150.0  # cross lines per unit of inverse drop
    for y in range(int(scene.horizon) + 1, kHeight):
        samples = _floor_samples(y - scene.horizon)
        near = clamp((y - scene.horizon) / (kHeight - scene.horizon))
        base = lerp(scene.haze_colour, (2.0, 0.0, 8.0), smoothstep(0.0, 0.45, near))
        base = lerp(base, (1.0, 0.0, 4.0), near * 0.6)
        line = lerp(lerp(scene.haze_colour, (63.0, 58.0, 63.0), 0.5), scene.grid_colour,
                    smoothstep(0.0, 0.3, near))
        for x in range(kWidth):
            total = 0.0
            for sx, sy in samples:
                drop = (y + sy - scene.horizon) * kAspect
                world_x = (x + sx - kWidth / 2.0) * across / drop
                world_z = deep / drop + scene.scroll
                total += max(_grid_strength(world_x, across / drop),
                             _grid_strength(world_z, deep * kAspect / (drop * drop)))
            canvas.set(x, y, lerp(base, line, clamp(total / len(samples))))


def _horizon_line(canvas, scene):
    for x in range(kWidth):
        y = int(scene.horizon)
        canvas.add(x, y, (40.0, 30.0, 40.0), 0.8)
        canvas.add(x, y + 1, scene.grid_colour, 0.3)


def paint_backdrop(scene, seed):
    canvas = Canvas()
    for y in range(kHeight):
        colour = _sky_colour(scene, y) if y >= kTopRows else kTopColour
        for x in range(kWidth):
            canvas.set(x, y, colour)
    _stars(canvas, scene, seed)
    _sun(canvas, scene)
    _hills(canvas, scene)
    _floor(canvas, scene)
    _horizon_line(canvas, scene)
    return canvas
