// The trail palettes, stored as their rule gives them: the DAC's 6-bit wrap turns them into ramps.
#pragma once

#include <cstdint>

#include "data/data_set.hpp"

namespace retrace {

// Entry i is (i div 2, i div 3, i div 2), or with blue i itself; components above 63 are kept.
consteval Palette make_trail_palette(bool blue_is_index) {
    Palette palette{};
    for (unsigned i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i / 2);
        palette[3 * i + 1] = static_cast<uint8_t>(i / 3);
        palette[3 * i + 2] = static_cast<uint8_t>(blue_is_index ? i : i / 2);
    }
    return palette;
}

inline constexpr Palette trail_palette_1 = make_trail_palette(false);
inline constexpr Palette trail_palette_2 = make_trail_palette(true);

}  // namespace retrace
