"""The 256 characters of code page 437, so drawings can be keyed by the character they show."""

import unicodedata

_PICTURES = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

CHARACTERS = (
    "\0" + _PICTURES + "".join(chr(c) for c in range(0x20, 0x7F)) + "⌂"
    + bytes(range(0x80, 0x100)).decode("cp437")
)
CODE_OF = {character: code for code, character in enumerate(CHARACTERS)}


def code_of(name):
    """The code a sheet key names, or None for a helper drawing such as a dotless i."""
    return CODE_OF.get(name) if len(name) == 1 else None


def describe(code):
    """A human label for the comment above each glyph in the font files."""
    character = CHARACTERS[code]
    if code == 0:
        return "null (blank)"
    return f"{character} {unicodedata.name(character).lower()}"
