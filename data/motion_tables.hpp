// The trail's motion tables: 100 + 50·cos over a period of 255 entries, rounded, while compiling.
#pragma once

#include <array>
#include <cstdint>

#include "data/compile_time_math.hpp"

namespace retrace {

using MotionTable = std::array<uint8_t, 256>;

// `periods` full turns over entries 0..254; entry 255 is a 256th step and so repeats entry 0.
consteval MotionTable make_motion_table(long periods) {
    MotionTable table{};
    for (long i = 0; i < 256; ++i) {
        table[static_cast<size_t>(i)] =
            static_cast<uint8_t>(round_to_long(100.0 + 50.0 * cosine_of_turn(periods * i, 255)));
    }
    return table;
}

inline constexpr MotionTable motion_slow = make_motion_table(2);
inline constexpr MotionTable motion_fast = make_motion_table(32);

}  // namespace retrace
