// libpng writer for shots, through a temporary file so a failed write leaves nothing.
#include "host/shots/png_shot.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace retrace {
namespace {

void on_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

bool encode(FILE* file, const IndexedImage& image, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = expand_six_bits((*image.palette)[static_cast<size_t>(i * 3)]);
        palette[i].green = expand_six_bits((*image.palette)[static_cast<size_t>(i * 3 + 1)]);
        palette[i].blue = expand_six_bits((*image.palette)[static_cast<size_t>(i * 3 + 2)]);
    }
    png_set_PLTE(png, info, palette, 256);
    const PixelAspect aspect = four_by_three_aspect(image.width, image.height);
    png_set_pHYs(png, info, aspect.x, aspect.y, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png,
                      image.pixels + static_cast<size_t>(y) * static_cast<size_t>(image.width));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    const std::string partial = path + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = encode(file, image, error);
    if (std::fclose(file) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    std::error_code rename_error;
    if (ok) std::filesystem::rename(partial, path, rename_error);
    if (!ok || rename_error) {
        if (rename_error) error = rename_error.message();
        std::filesystem::remove(partial, rename_error);
        return false;
    }
    return true;
}

}  // namespace retrace
