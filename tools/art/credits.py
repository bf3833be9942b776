"""The credits card: a gilded frame around a chrome heading and a list of what the demo showed."""
import math

from bitmap_font import kCellHeight, text_pixels, text_width
from canvas import Canvas, clamp, kAspect, kHeight, kWidth, lerp, smoothstep, square_y
from gradient import along
from lettering import Look, draw_text

kTopColour = (2, 1, 9)
kTopRows = 4
kFrame = (7.0, 7.0, 313.0, 193.0)  # left, top row, right, bottom row
kGold = [(0.0, (20.0, 9.0, 2.0)), (0.35, (63.0, 52.0, 22.0)), (0.55, (63.0, 63.0, 48.0)),
         (0.8, (46.0, 26.0, 6.0)), (1.0, (14.0, 5.0, 2.0))]
kItemStops = [(0.0, (63.0, 63.0, 44.0)), (0.5, (63.0, 46.0, 14.0)), (1.0, (56.0, 18.0, 10.0))]
kFooterStops = [(0.0, (48.0, 63.0, 63.0)), (0.5, (20.0, 46.0, 63.0)), (1.0, (26.0, 18.0, 56.0))]
kGem = [(0.0, (63.0, 50.0, 63.0)), (0.5, (50.0, 14.0, 50.0)), (1.0, (18.0, 2.0, 24.0))]
kItems = ["two title cards", "sprite trails", "a swaying landscape", "a rotating emblem", "fire",
          "a text finale"]


def _frame_distance(x, sy):
    """Signed distance in square units to the frame's rounded outline, negative inside."""
    left, top, right, bottom = kFrame
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0 * kAspect
    hw, hh = (right - left) / 2.0, (bottom - top) / 2.0 * kAspect
    corner = 12.0
    qx = abs(x - cx) - (hw - corner)
    qy = abs(sy - cy) - (hh - corner)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - corner


def _background(canvas):
    for y in range(kHeight):
        sy = square_y(y)
        for x in range(kWidth):
            if y < kTopRows:
                canvas.set(x, y, kTopColour)
                continue
            d = _frame_distance(x + 0.5, sy)
            t = clamp((y - kTopRows) / (kHeight - kTopRows))
            inside = along([(0.0, (4.0, 2.0, 16.0)), (0.5, (9.0, 3.0, 24.0)),
                           (1.0, (16.0, 4.0, 26.0))], t)
            glow = math.exp(-((x + 0.5 - 160.0) ** 2 / 9000.0 + (sy - 40.0) ** 2 / 2500.0))
            inside = lerp(inside, (24.0, 8.0, 40.0), 0.6 * glow)
            outside = lerp(kTopColour, (6.0, 2.0, 14.0), smoothstep(0.0, 1.0, t))
            canvas.set(x, y, lerp(outside, inside, clamp(0.5 - d)))


def _frame(canvas):
    for y in range(kTopRows, kHeight):
        sy = square_y(y)
        for x in range(kWidth):
            d = _frame_distance(x + 0.5, sy)
            if -9.0 < d < 1.0:
                canvas.blend(x, y, along(kGold, clamp(-d / 8.0)), clamp(0.5 - d) * clamp(d + 8.5))
            inner = abs(d + 12.0)
            if inner < 3.0:
                canvas.add(x, y, (50.0, 14.0, 48.0), 0.8 * clamp(1.0 - inner / 1.1)
                           + 0.15 * math.exp(-inner))


def _diamond(canvas, cx, cy, size, stops):
    """A faceted gem; cy is in rows, size is its half width in pixels."""
    csy = square_y(int(cy)) + (cy - int(cy)) * kAspect
    for y in range(int(cy - size), int(cy + size) + 2):
        dy = square_y(y) - csy
        for x in range(int(cx - size) - 1, int(cx + size) + 2):
            dx = x + 0.5 - cx
            d = abs(dx) + abs(dy)
            cover = clamp(size - d + 0.5)
            if cover > 0.0:
                facet = 0.5 + 0.5 * (-dx - dy) / max(size, 1.0)
                canvas.blend(x, y, along(stops, clamp(1.0 - facet)), cover)


def _rule(canvas, row, half_width):
    """A gold line that fades out towards both ends, with a gem in its middle."""
    for x in range(int(160 - half_width), int(160 + half_width) + 1):
        fade = 1.0 - abs(x + 0.5 - 160.0) / half_width
        canvas.blend(x, row, along(kGold, 0.5), clamp(fade * 1.5))
        canvas.blend(x, row + 1, along(kGold, 0.85), clamp(fade * 1.2))
    _diamond(canvas, 160.0, row + 1.0, 5.0, kGem)


def _bitmap_text(canvas, text, left, top, stops):
    lit = text_pixels(text)
    for x, y in lit:
        canvas.blend(left + x + 1, top + y + 1, (1.0, 0.0, 4.0), 0.85)
    for x, y in lit:
        canvas.set(left + x, top + y, along(stops, y / (kCellHeight - 3.0)))


def paint_credits():
    canvas = Canvas()
    _background(canvas)
    _frame(canvas)
    for cx, cy in ((kFrame[0] + 4.0, kFrame[1] + 3.3), (kFrame[2] - 4.0, kFrame[1] + 3.3),
                   (kFrame[0] + 4.0, kFrame[3] - 3.3), (kFrame[2] - 4.0, kFrame[3] - 3.3),
                   (160.0, kFrame[1] + 3.3), (160.0, kFrame[3] - 3.3)):
        _diamond(canvas, cx, cy, 6.0, kGem)
    look = Look(radius=2.8, outline=1.6, glow_colour=(63.0, 20.0, 60.0), glow_reach=3.5,
                shadow_dx=3, shadow_dy=3, bevel=1.6)
    draw_text(canvas, "credits", 160.0, 49.0 * kAspect, 5.0, look, band=(6.4, 0.0))
    subtitle = "the demo showed you"
    _bitmap_text(canvas, subtitle, 160 - text_width(subtitle) // 2, 57, kFooterStops)
    longest = max(text_width(item) for item in kItems)
    left = 160 - (longest + 16) // 2 + 16
    for k, item in enumerate(kItems):
        top = 75 + 13 * k
        hue = k / (len(kItems) - 1.0)
        gem = lerp((63.0, 30.0, 20.0), (30.0, 40.0, 63.0), hue)
        _diamond(canvas, left - 12.0, top + 6.0, 4.5, [(0.0, (63.0, 63.0, 63.0)), (0.5, gem),
                                                      (1.0, lerp(gem, (0.0, 0.0, 0.0), 0.7))])
        _bitmap_text(canvas, item, left, top, kItemStops)
    _rule(canvas, 157, 90.0)
    footer = "made by the retrace authors"
    _bitmap_text(canvas, footer, 160 - text_width(footer) // 2, 166, kFooterStops)
    return canvas
