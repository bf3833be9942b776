// The wobble offsets: min(63, floor(32 + 32·sin(2π·i/256))), computed while compiling.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/compile_time_math.hpp"

namespace retrace {

using WobbleTable = std::array<uint8_t, 256>;

// The exact quarter turns keep entry 128 at 32; the cut at 63 takes the one 64, entry 64.
consteval WobbleTable make_wobble_table() {
    WobbleTable table{};
    for (long i = 0; i < 256; ++i) {
        const long offset = floor_to_long(32.0 + 32.0 * sine_of_turn(i, 256));
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::min(63L, offset));
    }
    return table;
}

inline constexpr WobbleTable wobble_table = make_wobble_table();

}  // namespace retrace
