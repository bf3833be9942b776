// F12 screenshots: the frame on screen at 1600×1200, 4:3 like the monitor, without loss.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/scan_out.hpp"

namespace retrace {

inline constexpr int kScreenshotWidth = 1600;
inline constexpr int kScreenshotHeight = 1200;

struct ScreenshotImage {
    std::array<uint8_t, kScreenshotWidth * kScreenshotHeight> pixels{};
    DacEntries palette{};
};

// Nearest neighbour with the fixed mapping x' = x·w / 1600, y' = y·h / 1200: 320×200 becomes
// exact 5×6 blocks; 720×400 rows of 3 and columns of 2 or 3, each 9-dot cell 20 wide.
void scale_for_screenshot(const IndexedFrame& frame, ScreenshotImage& image);

// The first name for frame `frame` not taken in `directory`: retrace-f03300`extension`, then
// retrace-f03300-2`extension` and so on.
std::filesystem::path free_screenshot_path(const std::filesystem::path& directory, uint32_t frame,
                                           const char* extension = ".png");

// Writes `frame`, the picture of frame `frame_number`, as an indexed PNG under its first free
// name in `directory`, made when missing; returns its path. Throws HostError when it cannot be
// written.
std::filesystem::path save_screenshot(const IndexedFrame& frame, uint32_t frame_number,
                                      ScreenshotImage& image,
                                      const std::filesystem::path& directory);

// Writes the DAC of frame `frame` as a GIMP palette beside the screenshots, under its first
// free name; returns its path. Throws HostError when it cannot be written.
std::filesystem::path save_palette(const DacEntries& dac, uint32_t frame,
                                   const std::filesystem::path& directory);

// Writes an animated PNG of frames `first` to `last` beside the screenshots, under its first
// free name (retrace-f03300-f03604.apng); returns its path. Throws HostError when it cannot be
// written.
std::filesystem::path save_clip(std::span<const uint8_t> apng, uint32_t first, uint32_t last,
                                const std::filesystem::path& directory);

}  // namespace retrace
