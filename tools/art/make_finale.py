"""Draws the finale text picture: the sun rising over the sea under the word "exhale", as 80x50 cells."""

import math
import sys
from pathlib import Path

from gradient import along

COLUMNS, ROWS, PICTURE_ROWS = 80, 50, 30
HORIZON = 44  # in half rows, counted from the top
ASPECT = 1.2  # a cell is this much taller than wide on screen
SUN_RADIUS = 13.0  # in cell widths

TEXT_COLOURS = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
    (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
    (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
SPACE, LIGHT, MEDIUM, DARK, FULL, LOWER, LEFT, RIGHT, UPPER, SQUARE = (
    0x20, 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE)
SHADES = {LIGHT: 0.25, MEDIUM: 0.5, DARK: 0.75}
SHADE_PENALTY = 20.0  # a dither has to win clearly before it replaces a solid cell

SKY = [(0.0, (0, 0, 0)), (0.35, (0, 0, 170)), (0.65, (170, 0, 170)), (0.88, (170, 0, 0)), (1.0, (170, 0, 0))]
SEA = [(0.0, (0, 0, 170)), (0.5, (0, 0, 170)), (1.0, (0, 0, 40))]

GLYPHS = {
    "e": [".######.", "########", "###..###", "##....##", "##....##", "##....##", "########",
          "########", "########", "##......", "##......", "###...##", "########", ".######."],
    "x": ["##....##", "##....##", ".##..##.", ".##..##.", "..####..", "..####..", "...##...",
          "...##...", "..####..", "..####..", ".##..##.", ".##..##.", "##....##", "##....##"],
    "h": ["##......"] * 5 + ["##.####.", "########", "###..###"] + ["##....##"] * 11,
    "a": [".######.", "########", "......##", "......##", "......##", ".#######", "########",
          "###...##", "##....##", "##....##", "##....##", "###..###", "########", ".###.###"],
    "l": ["###."] * 2 + [".##."] * 15 + [".###", "..##"],
}
WORD = "exhale"
WORD_TOP = 1  # half row of the tallest letters' first row
LETTER_GAP = 2


def blend(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sun_distance(x, y):
    """Distance from the sun's centre on the horizon in cell widths; y is in half rows."""
    return math.hypot(x - COLUMNS / 2, (y - HORIZON) * ASPECT / 2)


def sun_stripe(y):
    """Half rows where the sky shows through the lower sun, closer together towards the horizon."""
    return HORIZON - int(y) in (2, 4, 6, 9, 12)


def scene(x, y):
    """Target colour at x in cell widths and y in half rows."""
    if y >= HORIZON:
        depth = (y - HORIZON) / (2 * PICTURE_ROWS - HORIZON)
        return along(SEA, depth)
    r = sun_distance(x, y)
    if r < SUN_RADIUS and not sun_stripe(y):
        return TEXT_COLOURS[14 if HORIZON - y > 8 else 12]
    return along(SKY, y / HORIZON)


def to_linear(colour):
    return tuple((c / 255.0) ** 2.2 for c in colour)


def to_display(colour):
    return tuple(255.0 * c ** (1 / 2.2) for c in colour)


def target_quads():
    """Scene colours at the middle of each half of each half row: edges stay sharp for the half blocks."""
    return [[scene((x + 0.5) / 2, y + 0.5) for x in range(2 * COLUMNS)] for y in range(2 * PICTURE_ROWS)]


def paint(quads, column, half_row, colour):
    if 0 <= column < COLUMNS and 0 <= half_row < 2 * PICTURE_ROWS:
        quads[half_row][2 * column] = quads[half_row][2 * column + 1] = TEXT_COLOURS[colour]


def letter_colour(half_row):
    """Sunlit letters: white at the top, yellow through the middle, light red at the foot."""
    depth = half_row - WORD_TOP
    return 15 if depth < 7 else 14 if depth < 13 else 12


def draw_word(quads):
    height = max(len(glyph) for glyph in GLYPHS.values())
    width = sum(len(GLYPHS[c][0]) for c in WORD) + LETTER_GAP * (len(WORD) - 1)
    cells, left = [], (COLUMNS - width) // 2
    for letter in WORD:
        glyph = GLYPHS[letter]
        top = WORD_TOP + height - len(glyph)
        for dy, line in enumerate(glyph):
            cells += [(left + dx, top + dy) for dx, mark in enumerate(line) if mark == "#"]
        left += len(glyph[0]) + LETTER_GAP
    for column, half_row in cells:
        paint(quads, column + 1, half_row + 1, 0)
    for column, half_row in cells:
        paint(quads, column, half_row, letter_colour(half_row))


class Random:
    """A small fixed generator so the picture comes out the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


def draw_sea(quads):
    """Sun glitter under the sun, and wave crests that lengthen towards the viewer."""
    rng = Random(2024)
    for half_row in range(HORIZON, 2 * PICTURE_ROWS):
        depth = half_row - HORIZON
        if depth % 2 == 0:
            reach = SUN_RADIUS * (1.0 - depth / 26.0)
            colour = 14 if depth < 5 else 12 if depth < 11 else 13 if depth < 15 else 5
            column = COLUMNS // 2 - int(reach)
            while column < COLUMNS // 2 + reach:
                run = 2 + rng.below(5)
                for c in range(column, min(column + run, int(COLUMNS // 2 + reach) + 1)):
                    paint(quads, c, half_row, colour)
                column += run + 1 + rng.below(2)
        for _ in range(3 + depth // 3):
            length = 1 + depth // 4 + rng.below(3 + depth // 3)
            start = rng.below(COLUMNS)
            if abs(start - COLUMNS // 2) < SUN_RADIUS + 2:
                continue
            colour = 9 if rng.below(3) else 3
            for c in range(start, start + length):
                paint(quads, c, half_row, colour)


def mix(foreground, background, share):
    a, b = to_linear(TEXT_COLOURS[foreground]), to_linear(TEXT_COLOURS[background])
    return to_display(blend(b, a, share))


def distance(a, b):
    """Weighted colour distance, not squared: one wrong half beats two halves in a muddy compromise."""
    return math.sqrt(2 * (a[0] - b[0]) ** 2 + 4 * (a[1] - b[1]) ** 2 + 3 * (a[2] - b[2]) ** 2)


def nearest(errors, colours, count=2):
    """The `count` colours closest to each sample: a cell only uses hues its samples are near."""
    return sorted({c for row in errors for c in sorted(colours, key=row.__getitem__)[:count]})


def best_cell(quad_colours):
    """Picks the character and colours whose look is closest to the cell's four target samples."""
    errors = [[distance(q, colour) for colour in TEXT_COLOURS] for q in quad_colours]
    candidates = []
    for fg in nearest(errors, range(16)):
        for bg in nearest(errors, range(8)):
            e = [row[fg] for row in errors], [row[bg] for row in errors]
            candidates += [
                (sum(e[0]), FULL, fg, bg),
                (e[1][0] + e[1][1] + e[0][2] + e[0][3], LOWER, fg, bg),
                (e[0][0] + e[0][1] + e[1][2] + e[1][3], UPPER, fg, bg),
                (e[0][0] + e[0][2] + e[1][1] + e[1][3], LEFT, fg, bg),
                (e[1][0] + e[1][2] + e[0][1] + e[0][3], RIGHT, fg, bg),
            ]
            if fg != bg:
                for character, share in SHADES.items():
                    m = mix(fg, bg, share)
                    candidates.append((sum(distance(q, m) for q in quad_colours) + SHADE_PENALTY,
                                       character, fg, bg))
    _, character, fg, bg = min(candidates)
    return canonical(character, fg, bg)


def canonical(character, fg, bg):
    """One encoding per look: a cell of one colour is a space, or a full block when bright."""
    if character in (LOWER, UPPER, LEFT, RIGHT) and fg == bg:
        character = FULL
    if character == FULL and fg < 8:
        return SPACE, fg << 4 | fg
    if character == FULL:
        return FULL, fg
    return character, bg << 4 | fg


def plain_sky(cells, row, column):
    """True when the cell and those around it are only black and blue, with no letter or star near."""
    def dark(cell):
        return cell[0] != SQUARE and cell[1] & 0x0F in (0, 1) and cell[1] >> 4 in (0, 1)
    return all(dark(cells[r][c]) for r in range(max(row - 1, 0), row + 2)
               for c in range(max(column - 2, 0), min(column + 3, COLUMNS)))


def add_stars(cells):
    """Small squares scattered over the dark sky, kept clear of the letters."""
    rng = Random(77)
    for _ in range(80):
        row, column = rng.below(10), rng.below(COLUMNS)
        if plain_sky(cells, row, column):
            character, attribute = cells[row][column]
            sky = attribute & 0x0F if character == DARK else attribute >> 4
            cells[row][column] = (SQUARE, sky << 4 | (15, 7, 8)[rng.below(3)])


def build():
    quads = target_quads()
    draw_sea(quads)
    draw_word(quads)
    cells = []
    for row in range(PICTURE_ROWS):
        top, bottom = quads[2 * row], quads[2 * row + 1]
        cells.append([best_cell((top[2 * c], top[2 * c + 1], bottom[2 * c], bottom[2 * c + 1]))
                      for c in range(COLUMNS)])
    add_stars(cells)
    cells += [[(SPACE, 0x0F)] * COLUMNS for _ in range(ROWS - PICTURE_ROWS)]
    return bytes(value for line in cells for cell in line for value in cell)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data/art/finale.bin"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(build())


if __name__ == "__main__":
    main()
