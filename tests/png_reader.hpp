// Decoding a shot back with libpng, for tests that check its exact bytes and palette.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace retrace::testing {

// Reads a PNG file through libpng into plain fields that tests can compare. No transformations are
// requested, so pixels holds the rows as stored, palette indices included. decode_png takes the
// header first, then the palette and aspect, then the rows, and returns false if the file cannot
// be opened or decoded.
struct DecodedPng {
    int width = 0;
    int height = 0;
    // 0 is a real colour type, grey, so -1 marks a field not yet read; phys_unit starts at -1 for
    // the same reason.
    int colour_type = -1;
    int bit_depth = 0;
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> palette;
    bool has_phys = false;
    uint32_t phys_x = 0;
    uint32_t phys_y = 0;
    int phys_unit = -1;
};

inline bool decode_png(const std::string& path, DecodedPng& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here, so a damaged file ends in this cleanup. out
    // may then be partly filled.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.colour_type = png_get_color_type(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    // The entries belong to libpng and go with the read struct, so they are copied. Without a
    // palette the vector stays empty.
    if (png_get_PLTE(png, info, &entries, &count)) {
        for (int i = 0; i < count; ++i)
            out.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    }
    png_uint_32 phys_x = 0;
    png_uint_32 phys_y = 0;
    out.has_phys = png_get_pHYs(png, info, &phys_x, &phys_y, &out.phys_unit) != 0;
    out.phys_x = phys_x;
    out.phys_y = phys_y;
    const size_t row_bytes = png_get_rowbytes(png, info);
    out.pixels.assign(row_bytes * static_cast<size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y)
        png_read_row(png, &out.pixels[row_bytes * static_cast<size_t>(y)], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

}  // namespace retrace::testing
