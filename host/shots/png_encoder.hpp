// The libpng encoder of indexed pictures and zlib, each reached through one pointer so that
// both can live in a module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/scan_out.hpp"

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

// Takes the next encoded bytes; false when they cannot be written (the sink keeps why).
using PngWrite = bool (*)(void* sink, const uint8_t* bytes, size_t size);

// Encodes `image` as an 8-bit indexed PNG carrying its 4:3 pixel aspect, handing every byte to
// `write`. False when libpng fails or a write is refused; libpng's reason is then in `error`
// (always NUL-terminated, `error_size` bytes at most). Nothing is thrown through libpng.
using PngEncode = bool (*)(const IndexedImage* image, PngWrite write, void* sink, char* error,
                           size_t error_size);

bool encode_png_with_libpng(const IndexedImage* image, PngWrite write, void* sink, char* error,
                            size_t error_size);

// Compresses `size` bytes into one zlib stream at `level` (1 fastest to 9 smallest), handing
// it to `write`. False when zlib fails or a write is refused.
using ZlibCompress = bool (*)(const uint8_t* bytes, size_t size, int level, PngWrite write,
                              void* sink);

bool compress_with_zlib(const uint8_t* bytes, size_t size, int level, PngWrite write, void* sink);

// compress_with_zlib appending its stream to `out`, as the animated PNG writer asks.
bool zlib_deflate_into(const uint8_t* bytes, size_t size, int level, std::vector<uint8_t>& out);

// The encoder and the compressor of this program.
PngEncode png_encoder();
ZlibCompress zlib_compressor();

}  // namespace retrace
