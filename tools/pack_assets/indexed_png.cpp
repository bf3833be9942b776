// libpng reader for indexed images; errors come back as text instead of a longjmp out.
#include "indexed_png.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {

// Loads a palette PNG into one byte per pixel plus its colour table. libpng reports errors by
// calling a handler that fills the caller's string and jumps back to the reader, which returns
// false. File, libpng structures and row table are owned by objects, so every return path releases
// them.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = std::string("not a readable PNG (") + message + ")";
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

bool read_indexed_png(const std::string& path, IndexedPng& image, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    state.info = png_create_info_struct(state.png);
    // Created before the jump target, so that a jump back does not skip its destructor.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_init_io(state.png, file.get());
    png_read_info(state.png, state.info);
    if (png_get_color_type(state.png, state.info) != PNG_COLOR_TYPE_PALETTE) {
        error = "is not an indexed PNG (colour type 3)";
        return false;
    }
    // Spreads 1, 2 and 4-bit indices to a whole byte each, so that the width is also the row
    // stride.
    png_set_packing(state.png);
    image.width = static_cast<int>(png_get_image_width(state.png, state.info));
    image.height = static_cast<int>(png_get_image_height(state.png, state.info));
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(state.png, state.info, &entries, &count);
    image.palette.clear();
    for (int i = 0; i < count; ++i)
        image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    // Puts the unpacking into effect; it has to come before the rows are read.
    png_read_update_info(state.png, state.info);
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    for (int y = 0; y < image.height; ++y)
        rows.push_back(&image.pixels[static_cast<size_t>(y) * image.width]);
    // Takes all row pointers at once, which also lets libpng assemble interlaced images.
    png_read_image(state.png, rows.data());
    png_read_end(state.png, nullptr);
    return true;
}
