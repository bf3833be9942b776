// Build-time tool: the desktop icons (and the page's favicon), RGBA PNGs of the emblem.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/desktop/icon_art.hpp"

namespace {

// Draws the icon at each size asked for on the command line and writes it as an RGBA PNG. A libpng
// error stores its message in the caller's string and jumps back into the writer, which cleans up
// and returns false; main then prints the message and stops with 1. Bad arguments end with 2.
void on_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

bool write_rgba_png(const std::filesystem::path& path, const std::vector<uint8_t>& pixels, int size,
                    std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create the file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    // Zero on the first pass; an error in any libpng call of the other branch returns here with a
    // nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        ok = false;
    } else {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Four bytes per pixel: at size 32 a row is 128 bytes and row 31 starts at 3968.
        for (int y = 0; y < size; ++y)
            png_write_row(png, &pixels[static_cast<size_t>(y) * static_cast<size_t>(size) * 4]);
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a full disk may show only here. The file is closed in
    // either case, but an earlier libpng message is kept.
    if (std::fclose(file) != 0 && ok) {
        error = "cannot finish the file";
        ok = false;
    }
    if (!ok) std::filesystem::remove(path);
    return ok;
}

}  // namespace

// make_icons OUTPUT_DIR SIZE...: writes OUTPUT_DIR/retrace-SIZE.png for each size, each drawn
// for its size (retrace-32.png serves as a favicon too).
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // An empty argument needs its own test, as it leaves `end` on the terminator too. "32x"
        // fails on the leftover x, and a number too large for long comes back as LONG_MAX, above
        // 1024.
        if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "make_icons: not an icon size: '%s'\n", argv[i]);
            return 2;
        }
        const auto path =
            std::filesystem::path(argv[1]) / ("retrace-" + std::to_string(size) + ".png");
        const int side = static_cast<int>(size);
        std::string error;
        if (!write_rgba_png(path, retrace::draw_icon(side), side, error)) {
            std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
