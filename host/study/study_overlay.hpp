// Study mode's overlay: the machine's state drawn over the scaled picture in the 8×8 font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/dac.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct OverlayFacts {
    uint32_t frame = 1;
    uint32_t total = 1;  // the last frame known so far
    uint8_t scene = 0;   // its place in kScenes
    uint16_t step = 0;
    const char* video_mode = "";
    uint64_t polls = 0;
    bool paused = true;
    std::optional<uint32_t> typed_frame;  // "go to" being typed
    const DacEntries* dac = nullptr;
    const DacEntries* previous_dac =
        nullptr;                           // of the frame before; entries that differ are marked
    std::optional<uint8_t> pointed_entry;  // the swatch under the mouse pointer
};

// "chained 320x200", "unchained 320x200", "text 80x50" or "text 80x25".
const char* video_mode_name(const VirtualPc& pc);

// mm:ss.hh of frame k, that is of (k - 1) / 70.086 seconds. `text` holds at least 12 bytes.
void frame_time_text(uint32_t frame, char* text);

// An RGB24 picture of `width` × `height`, rows packed, to draw on.
struct RgbCanvas {
    std::span<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

void draw_overlay(const OverlayFacts& facts, RgbCanvas canvas);

// The DAC entry whose swatch covers (x, y) on a canvas of that size.
std::optional<uint8_t> swatch_at(int x, int y, int width, int height);

}  // namespace retrace
