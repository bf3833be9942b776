"""Skeleton letters for the logo face: polylines and arcs on a grid whose x-height is 4 units."""
import math

# Glyph units: baseline at 0, x-height 4, ascenders and figures reach about 6, y grows upwards.
# Arcs are (cx, cy, rx, ry, start_deg, end_deg); end below start runs clockwise.


def _line(*points):
    return ("line", points)


def _arc(cx, cy, rx, ry, start, end):
    return ("arc", (cx, cy, rx, ry, start, end))


kGlyphs = {
    "a": (4.0, [_arc(2, 2, 2, 2, 0, 360), _line((4, 0), (4, 4))]),
    "c": (4.0, [_arc(2, 2, 2, 2, 48, 312)]),
    "d": (4.0, [_arc(2, 2, 2, 2, 0, 360), _line((4, 0), (4, 6.4))]),
    "e": (4.0, [_line((0, 2), (4, 2)), _arc(2, 2, 2, 2, 0, 318)]),
    "i": (0.0, [_line((0, 0), (0, 4)), _line((0, 5.7), (0, 5.7))]),
    "l": (0.0, [_line((0, 0), (0, 6.4))]),
    "m": (5.2, [_line((0, 0), (0, 4)), _arc(1.3, 2.7, 1.3, 1.3, 180, 0),
                _line((2.6, 2.7), (2.6, 0)), _arc(3.9, 2.7, 1.3, 1.3, 180, 0),
                _line((5.2, 2.7), (5.2, 0))]),
    "n": (4.0, [_line((0, 0), (0, 4)), _arc(2, 2, 2, 2, 180, 0), _line((4, 2), (4, 0))]),
    "o": (4.0, [_arc(2, 2, 2, 2, 0, 360)]),
    "r": (2.9, [_line((0, 0), (0, 4)), _arc(2, 2, 2, 2, 180, 68)]),
    "s": (3.4, [_arc(1.7, 3.0, 1.7, 1.0, 30, 270), _arc(1.7, 1.0, 1.7, 1.0, 90, -150)]),
    "t": (2.4, [_line((0.8, 5.6), (0.8, 1.0)), _arc(1.8, 1.0, 1.0, 1.0, 180, 270),
                _line((0, 4), (2.4, 4))]),
    "u": (4.0, [_line((0, 4), (0, 2)), _arc(2, 2, 2, 2, 180, 360), _line((4, 4), (4, 0))]),
    ",": (0.4, [_line((0.4, 0.3), (-0.2, -1.3))]),
    "0": (3.6, [_arc(1.8, 3.0, 1.8, 3.0, 0, 360)]),
    "2": (3.6, [_arc(1.8, 4.3, 1.7, 1.7, 165, -28), _line((3.3, 3.5), (0, 0), (3.6, 0))]),
    "3": (3.4, [_arc(1.6, 4.6, 1.4, 1.4, 150, -90), _arc(1.6, 1.6, 1.7, 1.6, 90, -150)]),
    "5": (3.5, [_line((3.4, 6), (0.5, 6), (0.2, 3.3)), _arc(1.7, 1.9, 1.8, 1.9, 136, -150)]),
    "6": (3.6, [_arc(1.8, 1.8, 1.8, 1.8, 0, 360), _arc(4.4, 1.8, 4.4, 4.4, 180, 106)]),
    "\u00d7": (2.8, [_line((0, 1.6), (2.8, 4.4)), _line((0, 4.4), (2.8, 1.6))]),
    " ": (1.6, []),
}


def _arc_points(cx, cy, rx, ry, start, end):
    steps = max(4, int(math.ceil(abs(end - start) / 6.0)))
    points = []
    for k in range(steps + 1):
        a = math.radians(start + (end - start) * k / steps)
        points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return points


def glyph_polylines(char):
    advance, parts = kGlyphs[char]
    lines = []
    for kind, data in parts:
        lines.append(_arc_points(*data) if kind == "arc" else list(data))
    return advance, lines


def text_width(text, gap):
    """Skeleton width in glyph units with gap units between neighbouring glyphs."""
    return sum(kGlyphs[c][0] for c in text) + gap * (len(text) - 1)


def text_segments(text, left, baseline, scale, gap, stretch=1.0):
    """Segments in square units for text whose skeleton starts at left on the given baseline.

    stretch makes the letters taller than their design, for a condensed headline.
    """
    segments = []
    pen = 0.0
    for char in text:
        advance, lines = glyph_polylines(char)
        for points in lines:
            mapped = [(left + (pen + u) * scale, baseline - v * scale * stretch)
                      for u, v in points]
            if len(mapped) == 1:
                mapped.append(mapped[0])
            segments.extend(zip(mapped, mapped[1:]))
        pen += advance + gap
    return segments
