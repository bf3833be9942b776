"""Checks the committed font files against the rules the text screens rely on; prints each fault found."""

import sys
import unicodedata
from pathlib import Path

from cp437 import CHARACTERS, CODE_OF
from font_text import read_font

FULL = 0xFF
# (cap top, x-height top, baseline) of the letters in each font.
METRICS = {16: (2, 5, 11), 8: (0, 2, 6)}
CAPITALS_AND_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
X_HEIGHT_LETTERS = "acemnorsuvwxz"
DESCENDERS = "gjpqy"


def lit_rows(glyph):
    rows = [row for row, bits in enumerate(glyph) if bits]
    return (rows[0], rows[-1]) if rows else None


def dots(glyph):
    return {(x, y) for y, bits in enumerate(glyph) for x in range(8) if bits & (0x80 >> x)}


def touching(lit):
    return any((x + dx, y + dy) in lit for x, y in lit for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)


def arms(character):
    """(up, down, left, right) weights read from the character's name: 1 single, 2 double."""
    words = unicodedata.name(character).split()[2:]
    default = {"LIGHT": 1, "DOUBLE": 2}.get(words[0])
    if default:
        words = words[1:]
    weights = {}
    for part in " ".join(words).split(" AND "):
        direction, *weight = part.split()
        value = {"SINGLE": 1, "DOUBLE": 2}[weight[0]] if weight else default
        for side in {"VERTICAL": ("UP", "DOWN"), "HORIZONTAL": ("LEFT", "RIGHT")}.get(direction, (direction,)):
            weights[side] = value
    return tuple(weights.get(side, 0) for side in ("UP", "DOWN", "LEFT", "RIGHT"))


def box_faults(glyph, height):
    """Lines must meet the edges they join at the same dots in every glyph so that cells link up."""
    row = height // 2 - 1
    across = {0: set(), 1: {3}, 2: {2, 4}}
    down = {0: set(), 1: {row}, 2: {row - 1, row + 1}}
    faults = []
    for code in range(0xB3, 0xDB):
        up, bottom, left, right = arms(CHARACTERS[code])
        lit = dots(glyph[code])
        edges = {
            "top": ({x for x, y in lit if y == 0}, across[up]),
            "bottom": ({x for x, y in lit if y == height - 1}, across[bottom]),
            "left": ({y for x, y in lit if x == 0}, down[left]),
            "right": ({y for x, y in lit if x == 7}, down[right]),
        }
        faults += [f"0x{code:02x} {side} edge lit at {sorted(got)}, not {sorted(want)}"
                   for side, (got, want) in edges.items() if got != want]
    return faults


def rule_faults(glyph, height):
    half = height // 2
    exact = {
        0x00: (0,) * height, 0x20: (0,) * height, 0xFF: (0,) * height, 0xDB: (FULL,) * height,
        0xDC: (0,) * half + (FULL,) * half, 0xDF: (FULL,) * half + (0,) * half,
        0xDD: (0xF0,) * height, 0xDE: (0x0F,) * height,
        0xB1: tuple(0xAA if row % 2 == 0 else 0x55 for row in range(height)),
    }
    faults = [f"0x{code:02x} is not the exact pattern" for code, want in exact.items() if tuple(glyph[code]) != want]
    light, dark = dots(glyph[0xB0]), {(x, y) for x in range(8) for y in range(height)} - dots(glyph[0xB2])
    for code, spread in ((0xB0, light), (0xB2, dark)):
        rows = {y: sum(1 for x, yy in spread if yy == y) for y in range(height)}
        if set(rows.values()) != {2} or touching(spread):
            faults.append(f"0x{code:02x} is not an even quarter dither")
    lit = dots(glyph[0xFE])
    xs, ys = {x for x, _ in lit}, {y for _, y in lit}
    if not lit or len(lit) != len(xs) * len(ys) or min(xs) + max(xs) != 7 or min(ys) + max(ys) != height - 1:
        faults.append("0xfe is not a filled square centred in the cell")
    return faults


def text_faults(glyph, height):
    cap, x_height, baseline = METRICS[height]
    faults = []
    for group, want in ((CAPITALS_AND_DIGITS, (cap, baseline)), (X_HEIGHT_LETTERS, (x_height, baseline))):
        faults += [f"{c!r} spans rows {lit_rows(glyph[CODE_OF[c]])}, not {want}"
                   for c in group if lit_rows(glyph[CODE_OF[c]]) != want]
    faults += [f"{c!r} does not descend" for c in DESCENDERS
               if (lit_rows(glyph[CODE_OF[c]]) or (0, 0))[1] <= baseline]
    blank = {0x00, 0x20, 0xFF}
    faults += [f"0x{code:02x} is empty" for code in range(256) if code not in blank and not any(glyph[code])]
    return faults


def main():
    fonts = Path(__file__).resolve().parents[2] / "platform" / "fonts"
    faults = []
    for height in (16, 8):
        name = f"cp437_8x{height}.txt"
        try:
            glyph = read_font(fonts / name, height)
        except (OSError, ValueError) as error:
            faults.append(f"{name}: {error}")
            continue
        found = rule_faults(glyph, height) + box_faults(glyph, height) + text_faults(glyph, height)
        faults += [f"{name}: {fault}" for fault in found]
    print("\n".join(faults) if faults else "both fonts pass")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
