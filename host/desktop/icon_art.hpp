// The program's icon: the demo's emblem, a gold-rimmed blue disc with a red R, at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace retrace {

// Sizes up to this one leave out the emblem's fine detail so that they still read.
inline constexpr int kSimplifiedIconSize = 32;
// The size whose letter is drawn pixel by pixel rather than from its outline.
inline constexpr int kPixelIconSize = 16;

// `size` × `size` RGBA pixels, row by row, straight (not premultiplied) alpha: drawn for that
// size from the emblem's shapes, transparent outside the disc.
std::vector<uint8_t> draw_icon(int size);

}  // namespace retrace
