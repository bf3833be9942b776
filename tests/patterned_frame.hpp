// A test frame whose every pixel differs from its neighbours, over a palette using all 64 levels.
#pragma once

#include <memory>

#include "platform/scan_out.hpp"

namespace retrace::testing {

inline std::unique_ptr<IndexedFrame> patterned_frame(int width, int height) {
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = width;
    frame->height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame->pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(x * 3 + y * 7);
        }
    }
    for (size_t i = 0; i < frame->palette.size(); ++i)
        frame->palette[i] = static_cast<uint8_t>((i * 5) & 0x3F);
    return frame;
}

}  // namespace retrace::testing
