"""Colour gradients given as keys of (position, colour), shared by the art generators."""


def along(keys, position):
    """The colour at `position` (clamped to 0..1), interpolated between the keys around it."""
    position = min(max(position, 0.0), 1.0)
    for (p0, c0), (p1, c1) in zip(keys, keys[1:]):
        if position <= p1:
            t = (position - p0) / (p1 - p0)
            return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return keys[-1][1]
