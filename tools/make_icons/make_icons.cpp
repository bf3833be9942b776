// Build-time tool: the desktop icons, area-resampled from one of the demo's indexed pictures.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../pack_assets/indexed_png.hpp"

namespace {

using Rgb = std::array<uint8_t, 3>;

// How much of source cell `cell` the output interval [begin, end) covers, in source units.
double overlap(double begin, double end, int cell) {
    return std::max(0.0, std::min(end, cell + 1.0) - std::max(begin, static_cast<double>(cell)));
}

// Each output pixel is the average colour of the square of the source it covers, so small
// sizes keep the picture's overall colour and large ones its crisp blocks.
std::vector<Rgb> resample(const IndexedPng& source, int size) {
    std::vector<Rgb> out(static_cast<size_t>(size) * static_cast<size_t>(size));
    const double step_x = static_cast<double>(source.width) / size;
    const double step_y = static_cast<double>(source.height) / size;
    for (int oy = 0; oy < size; ++oy) {
        const double y0 = oy * step_y;
        const double y1 = y0 + step_y;
        for (int ox = 0; ox < size; ++ox) {
            const double x0 = ox * step_x;
            const double x1 = x0 + step_x;
            std::array<double, 3> sum{};
            double weight = 0;
            for (int y = static_cast<int>(y0);
                 y < std::min(source.height, static_cast<int>(y1) + 1); ++y) {
                const double wy = overlap(y0, y1, y);
                for (int x = static_cast<int>(x0);
                     x < std::min(source.width, static_cast<int>(x1) + 1); ++x) {
                    const double w = wy * overlap(x0, x1, x);
                    if (w <= 0) continue;
                    const uint8_t index = source.pixels[static_cast<size_t>(y * source.width + x)];
                    const Rgb colour =
                        index < source.palette.size() ? source.palette[index] : Rgb{};
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * colour[c];
                    weight += w;
                }
            }
            Rgb& pixel = out[static_cast<size_t>(oy * size + ox)];
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(std::clamp(sum[c] / weight + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

void on_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

bool write_rgb_png(const std::filesystem::path& path, const std::vector<Rgb>& pixels, int size,
                   std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create the file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = true;
    if (setjmp(png_jmpbuf(png))) {
        ok = false;
    } else {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y)
            png_write_row(png, pixels[static_cast<size_t>(y * size)].data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0 && ok) {
        error = "cannot finish the file";
        ok = false;
    }
    if (!ok) std::filesystem::remove(path);
    return ok;
}

}  // namespace

// make_icons SOURCE.png OUTPUT_DIR SIZE...: writes OUTPUT_DIR/retrace-SIZE.png for each size.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons SOURCE.png OUTPUT_DIR SIZE...\n");
        return 2;
    }
    IndexedPng source;
    std::string error;
    if (!read_indexed_png(argv[1], source, error)) {
        std::fprintf(stderr, "make_icons: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "make_icons: not an icon size: '%s'\n", argv[i]);
            return 2;
        }
        const auto path =
            std::filesystem::path(argv[2]) / ("retrace-" + std::to_string(size) + ".png");
        if (!write_rgb_png(path, resample(source, size), size, error)) {
            std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
