// libpng writer for shots, into a safe output file so a failed write leaves nothing.
#include "host/shots/png_shot.hpp"

#include <png.h>

#include <csetjmp>

#include "host/core/host_error.hpp"
#include "host/output/safe_file.hpp"

namespace retrace {
namespace {

// libpng unwinds with longjmp, which must not cross a C++ exception: the failure is kept here
// and thrown again once libpng has returned.
struct PngSink {
    SafeFile* file;
    std::string failure;
};

void on_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink->failure.empty()) sink->failure = message;
    png_longjmp(png, 1);
}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->file->write(std::span<const uint8_t>(data, length));
    } catch (const HostError& error) {
        sink->failure = error.message;
        png_error(png, "write failed");
    }
}

void on_flush(png_structp) {}

bool encode(PngSink& sink, const IndexedImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, on_write, on_flush);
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

void encode_indexed_png(SafeFile& file, const IndexedImage& image) {
    PngSink sink{&file, ""};
    if (!encode(sink, image)) {
        file.abandon();
        throw HostError{sink.failure.starts_with("cannot write")
                            ? sink.failure
                            : "cannot write '" + file.path() + "': " + sink.failure};
    }
}

bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error) {
    try {
        SafeFile file(path);
        encode_indexed_png(file, image);
        file.commit();
        return true;
    } catch (const HostError& failure) {
        error = failure.message;
        return false;
    }
}

}  // namespace retrace
