"""Reads a font file back, as strictly as the build does, so the checks see what the build will see."""


def read_font(path, height):
    """The 256 glyphs of a font file as lists of row bytes; raises ValueError on any slip."""
    glyphs = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith(";"):
            continue
        if line.startswith("glyph "):
            if glyphs and len(glyphs[-1]) != height:
                raise ValueError(f"line {number}: the glyph before has {len(glyphs[-1])} rows")
            if int(line[6:], 16) != len(glyphs) or len(line) != 10:
                raise ValueError(f"line {number}: expected glyph 0x{len(glyphs):02x}")
            glyphs.append([])
        elif not glyphs or len(glyphs[-1]) == height or len(line) != 8 or set(line) - {"X", "."}:
            raise ValueError(f"line {number}: {line!r} is not a row of a glyph")
        else:
            glyphs[-1].append(int(line.replace("X", "1").replace(".", "0"), 2))
    if len(glyphs) != 256 or len(glyphs[-1]) != height:
        raise ValueError("the font must hold glyphs 0x00 to 0xff, complete")
    return glyphs
