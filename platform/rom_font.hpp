// The adapter's character generator: code page 437 glyphs of our own drawing, one byte a row,
// bit 7 the leftmost pixel. The build packs them from platform/fonts/.
#pragma once

#include <array>
#include <cstdint>

namespace retrace {

extern const std::array<uint8_t, 256 * 16> kRomFont8x16;
extern const std::array<uint8_t, 256 * 8> kRomFont8x8;

}  // namespace retrace
