// The adapter's picture as the monitor would show it: indexed pixels and the DAC behind them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/dac.hpp"

namespace retrace {

class VirtualPc;

inline constexpr int kMaxFrameWidth = 720;
inline constexpr int kMaxFrameHeight = 400;

struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::array<uint8_t, kMaxFrameWidth * kMaxFrameHeight> pixels{};  // `width` per row
    DacEntries palette{};                                            // 6-bit components
    bool text = false;

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Mode 13h gives 320×200, whatever the addressing; text modes 720×400 in 9-dot cells.
void scan_out(const VirtualPc& pc, IndexedFrame& frame);

}  // namespace retrace
