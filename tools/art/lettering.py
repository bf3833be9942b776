"""Chrome lettering: shaded faces, a dark outline, a neon glow and a soft drop shadow."""
from dataclasses import dataclass
import math

from canvas import clamp, kWidth, lerp, square_y
from distance_field import DistanceField
from gradient import along
from stroke_font import text_segments, text_width

# A polished-metal look: a cold sky reflected above a sharp horizon, warm ground below.
kChromeStops = [
    (0.00, (4.0, 8.0, 26.0)),
    (0.30, (18.0, 34.0, 56.0)),
    (0.52, (58.0, 62.0, 63.0)),
    (0.54, (16.0, 5.0, 22.0)),
    (0.70, (44.0, 14.0, 30.0)),
    (0.86, (63.0, 38.0, 14.0)),
    (1.00, (63.0, 61.0, 36.0)),
]
kLight = (-0.6, -0.8)  # from the upper left, y pointing down


@dataclass
class Look:
    radius: float  # half the stroke width, square units
    outline: float
    glow_colour: tuple
    glow_reach: float
    shadow_dx: int = 4
    shadow_dy: int = 4
    bevel: float = 2.2
    outline_colour: tuple = (2.0, 0.0, 7.0)
    stops: tuple = tuple(kChromeStops)


def _coverage(edge, d):
    return clamp((edge - d) / 1.1 + 0.5)


def _face(look, d, nx, ny, t):
    tilt = clamp(1.0 - (look.radius - d) / look.bevel) if d < look.radius else 1.0
    colour = along(look.stops, clamp(t + ny * tilt * 0.12))
    lit = (nx * kLight[0] + ny * kLight[1]) * tilt
    if lit > 0.0:
        colour = lerp(colour, (63.0, 63.0, 63.0), 0.75 * lit * lit)
    else:
        colour = lerp(colour, (0.0, 0.0, 4.0), 0.55 * -lit)
    return colour


def draw_text(canvas, text, centre_x, baseline, scale, look, gap=1.7, band=(4.0, 0.0),
              stretch=1.0):
    """Draws one centred line; band gives the glyph heights (units) where the chrome runs."""
    width = text_width(text, gap) * scale
    left = centre_x - width / 2.0
    segments = text_segments(text, left, baseline, scale, gap, stretch)
    edge = look.radius + look.outline
    reach = edge + max(look.glow_reach * 3.0, look.shadow_dx + look.shadow_dy + 3.0)
    field = DistanceField(segments, reach)
    top = baseline - band[0] * scale * stretch - look.radius
    bottom = baseline - band[1] * scale * stretch + look.radius
    y0, y1 = field.rows
    for y in range(y0, y1 + 1):
        sy = square_y(y)
        t = (sy - top) / (bottom - top)
        for x in range(kWidth):
            i = y * kWidth + x
            d = field.dist[i]
            shadow = field.at(x - look.shadow_dx, y - look.shadow_dy)
            if shadow < edge + 3.0:
                canvas.blend(x, y, (0.0, 0.0, 3.0), 0.7 * clamp((edge + 3.0 - shadow) / 3.0))
            if d > edge + look.glow_reach * 6.0:
                continue
            canvas.add(x, y, look.glow_colour, 0.45 * math.exp(-max(d - edge, 0.0) / look.glow_reach))
            canvas.blend(x, y, look.outline_colour, _coverage(edge, d))
            cover = _coverage(look.radius, d)
            if cover > 0.0:
                canvas.blend(x, y, _face(look, d, field.nx[i], field.ny[i], t), cover)
