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

// Where the cursor stands on a text frame; no cell while it is hidden or blinked off.
struct TextCursor {
    int cell = -1;
    int first_line = 0;
    int last_line = 0;

    bool operator==(const TextCursor&) const = default;
};

// Scan-outs into one frame that keeps the last of them: text cells are drawn again only
// where the character, attribute, blink phase or cursor changed. A new scanner draws all.
class FrameScanner {
  public:
    static constexpr size_t kMaxCellBytes = 2 * 80 * 50;

    void scan(const VirtualPc& pc, IndexedFrame& frame);

  private:
    void scan_text(const VirtualPc& pc, IndexedFrame& frame);

    // Character and attribute of each cell as last drawn; read only once text_drawn_, so a
    // scanner made for one whole scan-out fills no memory it will not use.
    std::array<uint8_t, kMaxCellBytes> cells_;
    bool text_drawn_ = false;
    int character_height_ = 0;
    bool blink_on_ = false;
    TextCursor cursor_{};
};

}  // namespace retrace
