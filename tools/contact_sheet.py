#!/usr/bin/env python3
"""Renders docs/contact_sheet.png: one labelled frame of each of the ten scenes, from shots."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# A frame inside each scene where it shows best (the scenes begin at frames 1, 304, 623,
# 942, 1392, 2027, 2792, 3242, 3546 and 4089).
SCENES = [
    ("opening", 120), ("title_1", 380), ("title_2", 700), ("trail_1", 1380),
    ("wobble", 1650), ("rotation", 2400), ("trail_2", 3230), ("fire", 3420),
    ("credits", 3700), ("finale", 4200),
]
FRAMES_OF_WHOLE_RUN = 4558
PINNED_TIME = "10:00:00.00"  # the fire is seeded from the time of day

COLUMNS = 5
TILE_WIDTH, TILE_HEIGHT = 640, 480  # 4:3, as the monitor shows both 320x200 and 720x400
MARGIN = 16
GLYPH_SCALE = 3
LABEL_HEIGHT = 12 * GLYPH_SCALE
BACKGROUND = (24, 24, 28)
EMPTY_TILE = (48, 48, 54)
NAME_COLOUR = (236, 236, 236)
FRAME_COLOUR = (140, 140, 150)

# A 5x9 font drawn for these labels: rows 0-6 above the baseline, 7-8 descenders.
GLYPHS = {
    "a": "..... ..... .###. ....# .#### #...# .#### ..... .....",
    "b": "#.... #.... ####. #...# #...# #...# ####. ..... .....",
    "c": "..... ..... .###. #.... #.... #.... .###. ..... .....",
    "d": "....# ....# .#### #...# #...# #...# .#### ..... .....",
    "e": "..... ..... .###. #...# ##### #.... .###. ..... .....",
    "f": "..##. .#... ####. .#... .#... .#... .#... ..... .....",
    "g": "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    "h": "#.... #.... ####. #...# #...# #...# #...# ..... .....",
    "i": "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. ..... .....",
    "j": "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    "k": "#.... #.... #..#. #.#.. ##... #.#.. #..#. ..... .....",
    "l": ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",
    "m": "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.# ..... .....",
    "n": "..... ..... ####. #...# #...# #...# #...# ..... .....",
    "o": "..... ..... .###. #...# #...# #...# .###. ..... .....",
    "p": "..... ..... ####. #...# #...# #...# ####. #.... #....",
    "q": "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    "r": "..... ..... #.##. ##..# #.... #.... #.... ..... .....",
    "s": "..... ..... .#### #.... .###. ....# ####. ..... .....",
    "t": ".#... .#... ####. .#... .#... .#..# ..##. ..... .....",
    "u": "..... ..... #...# #...# #...# #...# .#### ..... .....",
    "v": "..... ..... #...# #...# #...# .#.#. ..#.. ..... .....",
    "w": "..... ..... #...# #.#.# #.#.# #.#.# .#.#. ..... .....",
    "x": "..... ..... #...# .#.#. ..#.. .#.#. #...# ..... .....",
    "y": "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    "z": "..... ..... ##### ...#. ..#.. .#... ##### ..... .....",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###. ..... .....",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. ..... .....",
    "2": ".###. #...# ....# ...#. ..#.. .#... ##### ..... .....",
    "3": "####. ....# ....# .###. ....# ....# ####. ..... .....",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#. ..... .....",
    "5": "##### #.... ####. ....# ....# #...# .###. ..... .....",
    "6": "..##. .#... #.... ####. #...# #...# .###. ..... .....",
    "7": "##### ....# ...#. ..#.. .#... .#... .#... ..... .....",
    "8": ".###. #...# #...# .###. #...# #...# .###. ..... .....",
    "9": ".###. #...# #...# .#### ....# ...#. .##.. ..... .....",
    "_": "..... ..... ..... ..... ..... ..... ..... ##### .....",
    " ": "..... ..... ..... ..... ..... ..... ..... ..... .....",
}
GLYPH_ADVANCE = 6 * GLYPH_SCALE


def read_indexed_png(path):
    """The pixels (one index a byte, row by row), width, height and RGB palette of a shot."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, palette = 8, b"", []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 3 or interlace != 0:
                raise ValueError(f"{path}: not an 8-bit indexed PNG")
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    pixels = bytearray(width * height)
    previous = bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            corner = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[x] = (row[x] + nearest) & 255
        pixels[y * width:(y + 1) * width] = row
        previous = row
    return pixels, width, height, palette


def write_rgb_png(path, width, rows):
    """Writes rows of RGB bytes as a PNG."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    image = zlib.compress(b"".join(b"\x00" + bytes(row) for row in rows), 9)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", image) + chunk(b"IEND", b""))


def tile_rows(shot):
    """The shot scaled into a tile by the recorder's rule: tile pixel x shows source x*w/W."""
    pixels, width, height, palette = shot
    colours = [bytes(palette[i]) if i < len(palette) else b"\x00\x00\x00" for i in range(256)]
    columns = [x * width // TILE_WIDTH for x in range(TILE_WIDTH)]
    built = {}
    rows = []
    for y in range(TILE_HEIGHT):
        source_y = y * height // TILE_HEIGHT
        if source_y not in built:
            source = pixels[source_y * width:(source_y + 1) * width]
            built[source_y] = b"".join(colours[source[x]] for x in columns)
        rows.append(built[source_y])
    return rows


def draw_text(rows, left, top, text, colour):
    for n, character in enumerate(text):
        glyph = GLYPHS[character].split()
        for gy, line in enumerate(glyph):
            for gx, dot in enumerate(line):
                if dot != "#":
                    continue
                for dy in range(GLYPH_SCALE):
                    row = rows[top + gy * GLYPH_SCALE + dy]
                    for dx in range(GLYPH_SCALE):
                        x = left + n * GLYPH_ADVANCE + gx * GLYPH_SCALE + dx
                        row[3 * x:3 * x + 3] = bytes(colour)


def compose(tiles):
    """tiles: (name, frame, rows or None) in scene order."""
    grid_rows = (len(tiles) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * TILE_WIDTH + (COLUMNS + 1) * MARGIN
    height = grid_rows * (TILE_HEIGHT + LABEL_HEIGHT + MARGIN) + MARGIN
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for n, (name, frame, rows) in enumerate(tiles):
        left = MARGIN + (n % COLUMNS) * (TILE_WIDTH + MARGIN)
        top = MARGIN + (n // COLUMNS) * (TILE_HEIGHT + LABEL_HEIGHT + MARGIN)
        empty = bytes(EMPTY_TILE) * TILE_WIDTH
        for y in range(TILE_HEIGHT):
            sheet[top + y][3 * left:3 * (left + TILE_WIDTH)] = rows[y] if rows else empty
        label_top = top + TILE_HEIGHT + 2 * GLYPH_SCALE
        draw_text(sheet, left, label_top, name, NAME_COLOUR)
        frame_text = f"frame {frame}"
        draw_text(sheet, left + TILE_WIDTH - len(frame_text) * GLYPH_ADVANCE + GLYPH_SCALE, label_top,
                  frame_text, FRAME_COLOUR)
    return width, sheet


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--retrace", default=os.path.join(root, "build", "release", "retrace"),
                        help="the retrace executable (default: the release build)")
    parser.add_argument("--out", default=os.path.join(root, "docs", "contact_sheet.png"))
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="retrace-sheet-") as shots:
        frames = ",".join(str(frame) for _, frame in SCENES)
        run = subprocess.run([arguments.retrace, "--headless", "--stats", "--time", PINNED_TIME,
                              "--shot", frames, "--shot-dir", shots],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
        if run.returncode != 0:
            sys.exit(f"contact_sheet: {arguments.retrace} failed: {run.stderr.strip()}")
        if f"frames={FRAMES_OF_WHOLE_RUN} " not in run.stderr:
            print(f"contact_sheet: the run was not the whole sequence ({run.stderr.strip()}); "
                  "scenes past its end stay empty and the others may be mislabelled", file=sys.stderr)
        tiles = []
        for name, frame in SCENES:
            path = os.path.join(shots, f"frame-{frame:05d}.png")
            tiles.append((name, frame, tile_rows(read_indexed_png(path)) if os.path.exists(path) else None))
    width, sheet = compose(tiles)
    os.makedirs(os.path.dirname(os.path.abspath(arguments.out)), exist_ok=True)
    write_rgb_png(arguments.out, width, sheet)
    print(f"contact_sheet: wrote {arguments.out}")


if __name__ == "__main__":
    main()
