"""Renders the font files to PNGs for a look by eye: a 16x16 chart and sample text, on 9-dot cells at 4:3."""

import struct
import sys
import zlib
from pathlib import Path

from cp437 import CODE_OF
from font_text import read_font

SCALE_X, SCALE_Y = 3, 4  # a 720x400 text screen's dots are about 4/3 taller than wide on a 4:3 monitor
SAMPLE = [
    "The audience is inhaling...Exhale!",
    "C:\\>retrace",
    "The quick brown fox jumps over the lazy dog. 0123456789",
    "SPHINX OF BLACK QUARTZ, JUDGE MY VOW! (a+b)*c=[d/e]; {f|g} <h> ~#$%&@",
    "Ça ÄÅÉÖÜÑ ñüéâäàåçêëèïîìôöòûùÿáíóú æÆ ¢£¥₧ƒ ªº ¿¡ «½¼» ⌐¬",
    "αßΓπΣσµτΦΘΩδ∞φε∩ ≡±≥≤ ⌠÷≈°∙·√ⁿ²■ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼ ►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂",
    "┌──┬──┐ ╔══╦══╗ ╒══╤══╕ ╓──╥──╖ ░░▒▒▓▓██ ▄▄▀▀▌▐",
    "│ab│cd│ ║ab║cd║ │ab│cd│ ║ab║cd║ ░░▒▒▓▓██ ▀▀▄▄▐▌",
    "├──┼──┤ ╠══╬══╣ ╞══╪══╡ ╟──╫──╢ ░░▒▒▓▓██ ▄▄▀▀▌▐",
    "└──┴──┘ ╚══╩══╝ ╘══╧══╛ ╙──╨──╜ ░░▒▒▓▓██ ▀▀▄▄▐▌",
]


def cell_dots(glyph, code):
    """The 9-dot rows of a cell: the ninth dot repeats the eighth for the line-drawing codes."""
    return [format(bits, "08b") + (format(bits, "08b")[7] if 0xC0 <= code <= 0xDF else "0") for bits in glyph]


def render(lines_of_codes, glyphs, gap):
    height = len(glyphs[0])
    width = max(len(line) for line in lines_of_codes) * (9 + gap)
    image = []
    for line in lines_of_codes:
        cells = [cell_dots(glyphs[code], code) for code in line]
        for row in range(height):
            dots = "".join(cell[row] + "0" * gap for cell in cells).ljust(width, "0")
            image.append(dots)
        image += ["0" * width] * gap
    return image


def write_png(path, image):
    rows = [bytes(255 if dot == "1" else 24 for dot in line for _ in range(SCALE_X)) for line in image]
    raw = b"".join(b"\0" + row for row in rows for _ in range(SCALE_Y))
    width, height = len(rows[0]), len(rows) * SCALE_Y

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: preview_fonts.py OUTPUT_DIRECTORY")
    out = Path(sys.argv[1])
    fonts = Path(__file__).resolve().parents[2] / "platform" / "fonts"
    for height in (16, 8):
        glyphs = read_font(fonts / f"cp437_8x{height}.txt", height)
        chart = [list(range(row * 16, row * 16 + 16)) for row in range(16)]
        write_png(out / f"chart_8x{height}.png", render(chart, glyphs, 2))
        sample = [[CODE_OF[character] for character in line] for line in SAMPLE]
        write_png(out / f"sample_8x{height}.png", render(sample, glyphs, 0))


if __name__ == "__main__":
    main()
