// The trail's 16×16 sprite: each byte is the amount added to the screen byte beneath, 0 skips it.
#pragma once

#include <array>
#include <cstdint>

namespace retrace {

// Supplies the trail's shape as compile-time data, its dimensions stored beside its bytes so that
// code handed a sprite need not assume the size.
inline constexpr uint8_t kSpriteSide = 16;

struct Sprite {
    uint8_t width;
    uint8_t height;
    // The cell at row r, column c is bytes[r * 16 + c]: row 7, column 7 is bytes[119], one of the
    // four 5s in the middle. The size is computed as int, so 256 does not wrap to 0 in uint8_t.
    std::array<uint8_t, kSpriteSide * kSpriteSide> bytes;  // row by row from the top
};

// One value beyond 256 fails to compile, but a missing one is accepted: later values move up and
// the last cell becomes 0.
inline constexpr Sprite sprite{
    kSpriteSide,
    kSpriteSide,
    {
        0,  0,  0,  10, 10, 10, 1,  1,  1,  1,  10, 10, 10, 0,  0,  0,   //
        0,  0,  0,  1,  1,  1,  1,  1,  1,  1,  1,  10, 10, 0,  0,  0,   //
        0,  0,  10, 1,  1,  1,  10, 10, 10, 1,  1,  1,  1,  10, 0,  0,   //
        0,  0,  1,  1,  1,  10, 1,  20, 20, 10, 1,  1,  1,  1,  0,  0,   //
        0,  1,  1,  1,  10, 1,  20, 2,  2,  20, 10, 1,  1,  1,  1,  0,   //
        10, 1,  1,  10, 1,  20, 2,  3,  3,  2,  20, 10, 1,  1,  1,  10,  //
        1,  1,  1,  10, 20, 2,  3,  3,  3,  3,  2,  20, 10, 1,  1,  1,   //
        1,  1,  1,  10, 20, 2,  3,  5,  5,  3,  2,  20, 10, 1,  1,  1,   //
        1,  1,  1,  10, 20, 2,  3,  5,  5,  3,  2,  20, 10, 1,  1,  1,   //
        10, 1,  1,  1,  10, 20, 2,  3,  3,  2,  20, 10, 1,  1,  1,  10,  //
        10, 1,  1,  1,  1,  10, 20, 2,  2,  20, 10, 1,  1,  1,  1,  10,  //
        0,  10, 1,  1,  1,  1,  10, 20, 20, 10, 1,  1,  1,  1,  10, 0,   //
        0,  0,  1,  1,  1,  1,  1,  1,  10, 10, 1,  1,  1,  1,  0,  0,   //
        0,  0,  10, 1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  10, 0,  0,   //
        0,  0,  0,  10, 1,  1,  1,  1,  1,  1,  1,  1,  10, 0,  0,  0,   //
        0,  0,  0,  10, 10, 10, 1,  1,  1,  1,  10, 10, 10, 0,  0,  0,   //
    },
};

}  // namespace retrace
