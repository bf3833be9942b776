// The rotation's sine table: 255·sin(2π·i/256) truncated toward zero, 320 entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/compile_time_math.hpp"

namespace retrace {

// A quarter turn more than a full one, so the cosine of any step is entry step + 64.
inline constexpr size_t kSineTableSize = 320;
using SineTable = std::array<int16_t, kSineTableSize>;

inline constexpr SineTable sine_table = [] {
    SineTable table{};
    for (size_t i = 0; i < kSineTableSize; ++i) {
        // The cast truncates toward zero, which keeps entries 128 and 256 at 0.
        table[i] = static_cast<int16_t>(255.0 * sine_of_turn(static_cast<long>(i), 256));
    }
    // −254, not −255: at step 192 the rotation steps 254/256 of a texel per pixel.
    table[192] = -254;
    return table;
}();

}  // namespace retrace
