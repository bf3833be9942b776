"""Reads glyph sheets: rows of 8-dot drawings side by side, '#' on and '.' off, one band per key list."""


def rows_of(drawing):
    """A drawing of '#' and '.' as row bytes, bit 7 leftmost."""
    return tuple(int(row.replace("#", "1").replace(".", "0"), 2) for row in drawing)


def read_bands(bands, height):
    """Maps each key to its glyph; every band is (space-separated keys, text of `height` lines)."""
    glyphs = {}
    for keys, text in bands:
        names = keys.split()
        lines = [line.split() for line in text.strip().splitlines()]
        if len(lines) != height:
            raise ValueError(f"band {keys!r} has {len(lines)} rows, not {height}")
        for number, cells in enumerate(lines):
            if len(cells) != len(names) or any(len(c) != 8 or set(c) - {"#", "."} for c in cells):
                raise ValueError(f"band {keys!r}, row {number}: {' '.join(cells)!r}")
        for column, name in enumerate(names):
            if name in glyphs:
                raise ValueError(f"{name!r} is drawn twice")
            glyphs[name] = rows_of(line[column] for line in lines)
    return glyphs
