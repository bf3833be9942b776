// When each frame of a clip begins: the one rule every recording, native or in the page, times by.
#pragma once

#include <cstdint>

#include "platform/adapter_timing.hpp"

namespace retrace {

// Frame `index` of a clip (counted from 0) begins at index × 1796/125875 s; here in whole
// `units_per_second`, rounded to the nearest. A hold lasts the difference of two of these, so
// no frame drifts from its exact time by more than half a unit over any clip.
constexpr uint64_t clip_frame_start(uint32_t index, uint64_t units_per_second) {
    const uint64_t numerator = uint64_t{index} * kFrameTicks * units_per_second;
    return (2 * numerator + kTicksPerSecond) / (2 * kTicksPerSecond);
}

}  // namespace retrace
