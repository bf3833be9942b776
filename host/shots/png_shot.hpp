// Exact PNG shots: the scan-out's indices with the DAC as a 256-entry palette.
#pragma once

#include <cstdint>
#include <numeric>
#include <string>

#include "platform/scan_out.hpp"

namespace retrace {
class SafeFile;
}

namespace retrace {

// Pixels per unit (unit unknown) that show a width×height picture filling a 4:3 screen, as
// the monitor did: 320×200 is 6:5, 720×400 is 27:20, 1600×1200 square.
struct PixelAspect {
    uint32_t x = 1;
    uint32_t y = 1;
};

constexpr PixelAspect four_by_three_aspect(int width, int height) {
    const int x = 3 * width;
    const int y = 4 * height;
    const int common = std::gcd(x, y);
    return {static_cast<uint32_t>(x / common), static_cast<uint32_t>(y / common)};
}

// Pixels of DAC indices, `width` per row, and the 6-bit DAC they stand for.
struct IndexedImage {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
    const DacEntries* palette = nullptr;
};

// Encodes an 8-bit indexed PNG that carries its 4:3 pixel aspect into `file`, not yet
// committed. Throws HostError.
void encode_indexed_png(SafeFile& file, const IndexedImage& image);

// Writes an 8-bit indexed PNG that carries its 4:3 pixel aspect, replacing a file of that name
// once it is whole. False, with `error` saying what failed, when the file cannot be written;
// nothing is left behind then.
bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error);

inline bool write_png_shot(const std::string& path, const IndexedFrame& frame, std::string& error) {
    return write_indexed_png(path, {frame.width, frame.height, frame.pixels.data(), &frame.palette},
                             error);
}

}  // namespace retrace
