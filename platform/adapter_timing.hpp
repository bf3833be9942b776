// The adapter's timing: the dot clock and the frame's totals, from which every rate is derived.
#pragma once

#include <cstdint>
#include <numeric>

namespace retrace {

// Mode 13h scans 800 dots a line (640 shown) and 449 lines a frame at the 25.175 MHz clock;
// the finale's 720-wide text mode runs at 28.322 MHz over 900 dots, within 0.001 % of it.
inline constexpr uint64_t kDotClockHertz = 25'175'000;
inline constexpr uint64_t kDotsPerLine = 800;
inline constexpr uint64_t kLinesPerFrame = 449;
inline constexpr uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;

// A frame lasts kDotsPerFrame / kDotClockHertz seconds, in lowest terms 1796 / 125875 s: a
// recording's time base, in which every frame starts on a whole tick.
inline constexpr uint32_t kFrameTicks =
    static_cast<uint32_t>(kDotsPerFrame / std::gcd(kDotsPerFrame, kDotClockHertz));
inline constexpr uint32_t kTicksPerSecond =
    static_cast<uint32_t>(kDotClockHertz / std::gcd(kDotsPerFrame, kDotClockHertz));

// 70.086 retraces a second.
inline constexpr double kRetracesPerSecond =
    static_cast<double>(kDotClockHertz) / static_cast<double>(kDotsPerFrame);

}  // namespace retrace
