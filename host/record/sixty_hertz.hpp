// --record-rate 60: which frame of a 60 Hz video first shows each retrace of the clip.
#pragma once

#include <cstdint>

#include "host/record/timed_yuv_stream.hpp"

namespace retrace {

inline constexpr uint32_t kSixtyHertz = 60;

// Video frame j shows the latest retrace begun at or before j/60 s, so retrace `index` of the
// clip (counted from 0, begun at index × 1796/125875 s) is first shown by the first j at or
// after that instant, ceil(index × 60 × 1796 / 125875). The adapter is faster than 60 Hz: a
// retrace is shown by one video frame or by none.
constexpr uint32_t first_sixty_hertz_frame(uint32_t index) {
    const uint64_t scaled = uint64_t{index} * kSixtyHertz * kVgaTicksPerFrame;
    return static_cast<uint32_t>((scaled + kVgaTicksPerSecond - 1) / kVgaTicksPerSecond);
}

}  // namespace retrace
