// What the rotation must show, worked out directly from the closed form with wide integers.
#pragma once

#include <cstdint>

#include "data/data_set.hpp"
#include "data/sine_table.hpp"

namespace retrace::testing {

inline constexpr int kRotationColumns = 53;
inline constexpr int kRotationRows = 55;

// Screen offset of frame row r, column c: each row starts 321 bytes after the one above.
inline int rotation_offset(int r, int c) {
    return 321 * r + c;
}

// The colour of frame row r, column c at `step`: the texel under (u, v), or 0 off the texture.
inline uint8_t rotation_pixel(const Texture& texture, uint8_t step, int r, int c) {
    const int a = sine_table[step + 64];
    const int b = sine_table[step];
    const int u = 0x1A00 + (c - 26) * a + (r - 27) * b;
    const int v = 0x1B00 + (r - 27) * a - (c - 26) * b;
    if (u < 0 || v < 0 || u >= 53 * 256 || v >= 53 * 256) return 0;
    return texture[static_cast<size_t>(53 * (v / 256) + u / 256)];
}

}  // namespace retrace::testing
