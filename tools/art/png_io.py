"""Writes 320x200 indexed PNG files with a 256-entry palette of 6-bit colours."""
import struct
import zlib


def expand_component(c):
    # The hardware keeps 6 bits; repeating the top bits makes the 8-bit value round-trip via v >> 2.
    return (c << 2) | (c >> 4)


def _chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, width, height, indices, palette6):
    """Stores row-major palette indices; palette6 is 256 (r, g, b) tuples in 0..63."""
    if len(palette6) != 256:
        raise ValueError("palette must have exactly 256 entries")
    if len(indices) != width * height:
        raise ValueError("pixel count does not match the size")
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = bytes(expand_component(c) for colour in palette6 for c in colour)
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(indices[y * width:(y + 1) * width])
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(_chunk(b"IHDR", header))
        out.write(_chunk(b"PLTE", plte))
        out.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(_chunk(b"IEND", b""))
