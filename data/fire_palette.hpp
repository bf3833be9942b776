// The fire's palette: black up to heat 152, then red, orange and yellow up to white at 255.
#pragma once

#include <cstdint>

#include "data/data_set.hpp"

namespace retrace {

namespace fire_palette_rule {

struct Colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr Colour colour_of(unsigned i) {
    if (i <= 152) return {0, 0, 0};
    if (i <= 173) return {static_cast<uint8_t>(3 * (i - 152)), 0, 0};
    // 63·(i − 173)/19 to the nearest integer; a nineteenth never ends in exactly one half.
    if (i <= 192) return {63, static_cast<uint8_t>((2 * 63 * (i - 173) + 19) / 38), 0};
    return {63, 63, static_cast<uint8_t>(i - 192)};
}

constexpr Palette make_fire_palette() {
    Palette palette{};
    for (unsigned i = 0; i < 256; ++i) {
        const Colour c = colour_of(i);
        palette[3 * i] = c.red;
        palette[3 * i + 1] = c.green;
        palette[3 * i + 2] = c.blue;
    }
    return palette;
}

}  // namespace fire_palette_rule

inline constexpr Palette fire_palette = fire_palette_rule::make_fire_palette();

}  // namespace retrace
