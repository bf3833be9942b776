// A canvas of RGB pixels for drawing tests, red in the low byte and blue high: whatever draws
// on it must go by the canvas's shifts, not by the window's order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/study/canvas_drawing.hpp"

namespace retrace::testing {

struct RgbTestCanvas {
    RgbTestCanvas(int width, int height, uint32_t fill = 0)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

    RgbCanvas rgb() {
        return {.pixels = pixels,
                .width = width,
                .height = height,
                .pitch = width,
                .red_shift = 0,
                .green_shift = 8,
                .blue_shift = 16};
    }
    // The pixel as stored: red in bits 0..7.
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    std::array<uint8_t, 3> channels(int x, int y) const {
        const uint32_t p = at(x, y);
        return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                static_cast<uint8_t>(p >> 16)};
    }

    int width;
    int height;
    std::vector<uint32_t> pixels;
};

}  // namespace retrace::testing
