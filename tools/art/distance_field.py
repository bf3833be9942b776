"""Distance from each pixel to a set of skeleton segments, measured in square units."""
import math

from canvas import kAspect, kHeight, kWidth, square_y

kFar = 1.0e9


class DistanceField:
    """Nearest distance and the unit direction from the skeleton towards each pixel."""

    def __init__(self, segments, reach):
        self.dist = [kFar] * (kWidth * kHeight)
        self.nx = [0.0] * (kWidth * kHeight)
        self.ny = [0.0] * (kWidth * kHeight)
        self.rows = (kHeight, -1)
        for a, b in segments:
            self._add(a, b, reach)

    def _add(self, a, b, reach):
        ax, ay = a
        bx, by = b
        ex, ey = bx - ax, by - ay
        length2 = ex * ex + ey * ey
        x0 = max(0, int(min(ax, bx) - reach))
        x1 = min(kWidth - 1, int(max(ax, bx) + reach) + 1)
        y0 = max(0, int((min(ay, by) - reach) / kAspect))
        y1 = min(kHeight - 1, int((max(ay, by) + reach) / kAspect) + 1)
        self.rows = (min(self.rows[0], y0), max(self.rows[1], y1))
        for y in range(y0, y1 + 1):
            py = square_y(y)
            for x in range(x0, x1 + 1):
                px = x + 0.5
                t = 0.0
                if length2 > 0.0:
                    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / length2))
                dx = px - (ax + ex * t)
                dy = py - (ay + ey * t)
                d = math.sqrt(dx * dx + dy * dy)
                i = y * kWidth + x
                if d < self.dist[i]:
                    self.dist[i] = d
                    if d > 1e-6:
                        self.nx[i] = dx / d
                        self.ny[i] = dy / d

    def at(self, x, y):
        if 0 <= x < kWidth and 0 <= y < kHeight:
            return self.dist[y * kWidth + x]
        return kFar
