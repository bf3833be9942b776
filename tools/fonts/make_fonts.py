"""Writes the two code page 437 text fonts, platform/fonts/cp437_8x16.txt and cp437_8x8.txt, from the drawings.

With --check it writes nothing and fails if the committed files differ from what the drawings make.
"""

import sys
from pathlib import Path

import art_8x8
import art_8x16_symbols
import art_8x16_text
import rules
from cp437 import CHARACTERS, code_of, describe
from sheet import read_bands

# Accented letters as their parts; "small:X" is capital X shortened to make room for its mark.
COMPOSED_8X16 = {
    "Ç": "C cedilla", "ü": "u diaeresis", "é": "e acute", "â": "a circumflex", "ä": "a diaeresis",
    "à": "a grave", "å": "a ring", "ç": "c cedilla", "ê": "e circumflex", "ë": "e diaeresis",
    "è": "e grave", "ï": "ı diaeresis", "î": "ı circumflex", "ì": "ı grave",
    "Ä": "small:A diaeresis.cap", "Å": "small:A ring.cap", "É": "small:E acute.cap",
    "ô": "o circumflex", "ö": "o diaeresis", "ò": "o grave", "û": "u circumflex", "ù": "u grave",
    "ÿ": "y diaeresis", "Ö": "small:O diaeresis.cap", "Ü": "small:U diaeresis.cap",
    "á": "a acute", "í": "ı acute", "ó": "o acute", "ú": "u acute", "ñ": "n tilde",
    "Ñ": "small:N tilde.cap",
}
# Eight rows leave room for a one-row diaeresis over a full letter; other marks take a short body.
COMPOSED_8X8 = {
    "ü": "u diaeresis", "é": "e.short acute", "â": "a.short circumflex", "ä": "a diaeresis",
    "à": "a.short grave", "å": "a.short ring", "ê": "e.short circumflex", "ë": "e diaeresis",
    "è": "e.short grave", "ï": "ı diaeresis", "î": "ı.short circumflex", "ì": "ı.short grave",
    "Ä": "small:A diaeresis", "Å": "small:A ring.cap", "É": "small:E acute.cap",
    "ô": "o.short circumflex", "ö": "o diaeresis", "ò": "o.short grave", "û": "u.short circumflex",
    "ù": "u.short grave", "ÿ": "y diaeresis", "Ö": "small:O diaeresis", "Ü": "small:U diaeresis",
    "á": "a.short acute", "í": "ı.short acute", "ó": "o.short acute", "ú": "u.short acute",
    "ñ": "n.short tilde", "Ñ": "N.short tilde",
}

FONTS = [
    {
        "file": "cp437_8x16.txt", "height": 16,
        "bands": art_8x16_text.BANDS + art_8x16_symbols.BANDS,
        "capitals": (2, 11), "small_rows": 8, "square": (0x7E, 6, 9), "composed": COMPOSED_8X16,
    },
    {
        "file": "cp437_8x8.txt", "height": 8, "bands": art_8x8.BANDS,
        "capitals": (0, 6), "small_rows": 5, "square": (0x3C, 2, 5), "composed": COMPOSED_8X8,
    },
]


def build(font):
    """All 256 glyphs of one font as row bytes, each code from exactly one drawing or rule."""
    height = font["height"]
    drawn = read_bands(font["bands"], height)
    made = {" ": (0,) * height, "\0": (0,) * height, "\xa0": (0,) * height}
    made.update(rules.blocks(height))
    made.update(rules.shades(height))
    made["■"] = rules.square(height, *font["square"])
    made.update({name: rules.box(height, *arms) for name, arms in rules.BOXES.items()})
    made["◘"] = rules.inverse(drawn["•"])
    made["◙"] = rules.inverse(drawn["○"])
    for name, parts in font["composed"].items():
        made[name] = rules.overlay(*(part_of(font, drawn, part) for part in parts.split()))
    glyphs = {}
    for name, glyph in list(drawn.items()) + list(made.items()):
        code = code_of(name)
        if code is None:
            continue
        if code in glyphs:
            raise ValueError(f"{name!r} is both drawn and made")
        glyphs[code] = glyph
    missing = [CHARACTERS[code] for code in range(256) if code not in glyphs]
    if missing:
        raise ValueError(f"no glyph for {''.join(missing)!r}")
    return [glyphs[code] for code in range(256)]


def part_of(font, drawn, part):
    if part.startswith("small:"):
        top, bottom = font["capitals"]
        return rules.squeeze(drawn[part[6:]], top, bottom, font["small_rows"])
    return drawn[part]


def text_of(font, glyphs):
    height = font["height"]
    lines = [
        f"; Code page 437 text font, 8 dots by {height} rows: 256 glyphs, X lit, bit 7 leftmost.",
        "; Written by tools/fonts/make_fonts.py from its drawings: change those and rerun it.",
    ]
    for code, glyph in enumerate(glyphs):
        lines += ["", f"; {describe(code)}", f"glyph 0x{code:02x}"]
        lines += [format(bits, "08b").replace("1", "X").replace("0", ".") for bits in glyph]
    return "\n".join(lines) + "\n"


def main():
    check = sys.argv[1:] == ["--check"]
    out = Path(__file__).resolve().parents[2] / "platform" / "fonts"
    stale = []
    for font in FONTS:
        path = out / font["file"]
        text = text_of(font, build(font))
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(font["file"])
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        sys.exit(f"out of date with the drawings: {', '.join(stale)}")


if __name__ == "__main__":
    main()
