"""Glyphs made by rule instead of drawn: blocks, shades, box drawing, inverses and letters with marks."""

FULL = 0xFF
COLUMN = 3  # the single vertical line; doubles sit one dot either side

# Arms of each box-drawing glyph as (up, down, left, right): 0 none, 1 single, 2 double.
BOXES = {
    "│": (1, 1, 0, 0), "┤": (1, 1, 1, 0), "╡": (1, 1, 2, 0), "╢": (2, 2, 1, 0), "╖": (0, 2, 1, 0),
    "╕": (0, 1, 2, 0), "╣": (2, 2, 2, 0), "║": (2, 2, 0, 0), "╗": (0, 2, 2, 0), "╝": (2, 0, 2, 0),
    "╜": (2, 0, 1, 0), "╛": (1, 0, 2, 0), "┐": (0, 1, 1, 0), "└": (1, 0, 0, 1), "┴": (1, 0, 1, 1),
    "┬": (0, 1, 1, 1), "├": (1, 1, 0, 1), "─": (0, 0, 1, 1), "┼": (1, 1, 1, 1), "╞": (1, 1, 0, 2),
    "╟": (2, 2, 0, 1), "╚": (2, 0, 0, 2), "╔": (0, 2, 0, 2), "╩": (2, 0, 2, 2), "╦": (0, 2, 2, 2),
    "╠": (2, 2, 0, 2), "═": (0, 0, 2, 2), "╬": (2, 2, 2, 2), "╧": (1, 0, 2, 2), "╨": (2, 0, 1, 1),
    "╤": (0, 1, 2, 2), "╥": (0, 2, 1, 1), "╙": (2, 0, 0, 1), "╘": (1, 0, 0, 2), "╒": (0, 1, 0, 2),
    "╓": (0, 2, 0, 1), "╫": (2, 2, 1, 1), "╪": (1, 1, 2, 2), "┘": (1, 0, 1, 0), "┌": (0, 1, 0, 1),
}


def blocks(height):
    half = height // 2
    return {
        "█": (FULL,) * height,
        "▄": (0,) * half + (FULL,) * half,
        "▀": (FULL,) * half + (0,) * half,
        "▌": (0xF0,) * height,
        "▐": (0x0F,) * height,
    }


def shades(height):
    """Quarter, half and three-quarter dithers; the dark one is the light one turned inside out."""
    light = tuple(0x88 if row % 2 == 0 else 0x22 for row in range(height))
    medium = tuple(0xAA if row % 2 == 0 else 0x55 for row in range(height))
    return {"░": light, "▒": medium, "▓": tuple(FULL ^ bits for bits in light)}


def square(height, bits, first_row, last_row):
    return tuple(bits if first_row <= row <= last_row else 0 for row in range(height))


def inverse(glyph):
    return tuple(FULL ^ bits for bits in glyph)


def overlay(*glyphs):
    """Every dot lit in any of the glyphs, such as a letter and its mark."""
    combined = []
    for rows in zip(*glyphs):
        bits = 0
        for row in rows:
            bits |= row
        combined.append(bits)
    return tuple(combined)


def squeeze(glyph, top, bottom, rows):
    """Rows top..bottom cut to `rows` by dropping repeats from the longest runs, kept on the baseline."""
    body = list(glyph[top:bottom + 1])
    while len(body) > rows:
        runs = [i for i in range(1, len(body)) if body[i] == body[i - 1]]
        if not runs:
            raise ValueError("nothing left to drop")
        lengths = {i: _run_length(body, i) for i in runs}
        body.pop(max(runs, key=lambda i: (lengths[i], i)))
    start = bottom + 1 - rows
    return (0,) * start + tuple(body) + tuple(glyph[bottom + 1:])


def _run_length(body, index):
    length = 1
    while index - length >= 0 and body[index - length] == body[index]:
        length += 1
    return length


def box(height, up, down, left, right):
    """A double arm is the outline of a three-dot road; single arms stop at a double road they meet."""
    row = height // 2 - 1
    road = set()
    cross_v = 1 if 2 in (left, right) else 0
    cross_h = 1 if 2 in (up, down) else 0
    band_x, band_y = range(COLUMN - 1, COLUMN + 2), range(row - 1, row + 2)
    if up == 2:
        road |= {(x, y) for x in band_x for y in range(0, row + cross_v + 1)}
    if down == 2:
        road |= {(x, y) for x in band_x for y in range(row - cross_v, height)}
    if left == 2:
        road |= {(x, y) for x in range(0, COLUMN + cross_h + 1) for y in band_y}
    if right == 2:
        road |= {(x, y) for x in range(COLUMN - cross_h, 8) for y in band_y}
    lit = {dot for dot in road if _on_edge(dot, road, height)}
    lit |= _single_line(up, down, row, height, cross_v, lambda y: (COLUMN, y))
    lit |= _single_line(left, right, COLUMN, 8, cross_h, lambda x: (x, row))
    return tuple(sum(0x80 >> x for x in range(8) if (x, y) in lit) for y in range(height))


def _on_edge(dot, road, height):
    x, y = dot
    neighbours = ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return any(0 <= nx < 8 and 0 <= ny < height and (nx, ny) not in road for nx, ny in neighbours)


def _single_line(before, after, centre, length, gap, dot):
    """One single line along an axis; a line through both ends crosses whatever lies between."""
    if before == 1 and after == 1:
        return {dot(i) for i in range(length)}
    dots = set()
    if before == 1:
        dots |= {dot(i) for i in range(0, centre - gap + 1)}
    if after == 1:
        dots |= {dot(i) for i in range(centre + gap, length)}
    return dots
