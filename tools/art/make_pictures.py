"""Paints the demo's four full-screen pictures and writes them as indexed PNG files."""
import os
import sys

from backdrop import kTopColour, kTopRows
from canvas import kHeight, kWidth
from credits import kTopColour as kCreditsTop, paint_credits
from landscape import paint_wobble
from png_io import write_indexed_png
from quantize import build_palette, map_pixels
from title_cards import paint_title_1, paint_title_2

# Each picture with the palette index that its top rows must use and the colour held there.
kPictures = {
    "title_1": (paint_title_1, {15: kTopColour}),
    "title_2": (paint_title_2, {15: kTopColour}),
    "credits": (paint_credits, {123: kCreditsTop}),
    "wobble": (paint_wobble, {}),
}


def _check_top_rows(name, pixels, pinned):
    """The demo overdraws the top rows with the pinned index, so they must hold exactly its colour."""
    for colour in pinned.values():
        if any(p != colour for p in pixels[:kTopRows * kWidth]):
            raise SystemExit(name + ": something was drawn into the top rows")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.normpath(os.path.join(here, "..", "..", "data", "art"))
    names = argv[1:] or list(kPictures)
    for name in names:
        paint, pinned = kPictures[name]
        pixels = paint().clamped()
        _check_top_rows(name, pixels, pinned)
        palette = build_palette(pixels, pinned)
        indices = map_pixels(pixels, palette)
        write_indexed_png(os.path.join(out_dir, name + ".png"), kWidth, kHeight, indices, palette)
        print("wrote", name)


if __name__ == "__main__":
    main(sys.argv)
