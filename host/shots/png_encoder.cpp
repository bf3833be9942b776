// The libpng side of every PNG the program writes: one picture, its palette and its aspect.
#include "host/shots/png_encoder.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/dac.hpp"

namespace retrace {
namespace {

// libpng unwinds with longjmp: whatever it reports is kept here until it has returned.
struct PngSink {
    PngWrite write;
    // Handed back unchanged as the first argument of `write`.
    void* target;
    char* error;
    size_t error_size;
};

void on_error(png_structp png, png_const_charp message) {
    const auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    // Keeps the first reason only; the buffer starts empty, so a filled one means an error was
    // already reported.
    if (sink->error[0] == '\0') std::snprintf(sink->error, sink->error_size, "%s", message);
    // libpng requires that an error handler does not return, so control jumps back to the `setjmp`
    // in the encoder.
    png_longjmp(png, 1);
}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    const auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // A refused write becomes a libpng error and so ends the encoding by the same jump.
    if (!sink->write(sink->target, data, length)) png_error(png, "write failed");
}

// Needed although empty: given no flush function, libpng would install its own, which treats the
// sink as a `FILE`.
void on_flush(png_structp) {}

}  // namespace

bool encode_png_with_libpng(const IndexedImage* image, PngWrite write, void* sink, char* error,
                            size_t error_size) {
    // There must be room for at least the terminating NUL.
    if (error_size == 0) return false;
    error[0] = '\0';
    PngSink state{write, sink, error, error_size};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, nullptr);
    if (png == nullptr) {
        std::snprintf(error, error_size, "libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Any libpng error after this point lands here with a nonzero value. `png` and `info` are set
    // before the `setjmp` and not changed until cleanup, so both are still valid to free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, on_write, on_flush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = expand_six_bits((*image->palette)[static_cast<size_t>(i * 3)]);
        palette[i].green = expand_six_bits((*image->palette)[static_cast<size_t>(i * 3 + 1)]);
        palette[i].blue = expand_six_bits((*image->palette)[static_cast<size_t>(i * 3 + 2)]);
    }
    png_set_PLTE(png, info, palette, 256);
    const PixelAspect aspect = four_by_three_aspect(image->width, image->height);
    png_set_pHYs(png, info, aspect.x, aspect.y, PNG_RESOLUTION_UNKNOWN);
    // Writes the header chunks, so size, palette and aspect have to be set before it and the rows
    // come after.
    png_write_info(png, info);
    for (int y = 0; y < image->height; ++y) {
        png_write_row(png,
                      image->pixels + static_cast<size_t>(y) * static_cast<size_t>(image->width));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

PngEncode png_encoder() {
    return encode_png_with_libpng;
}

}  // namespace retrace
