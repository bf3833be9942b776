// Rectangles, shading and text clipped to the canvas.
#include "host/study/canvas_drawing.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/rom_font.hpp"

namespace retrace {
namespace {

constexpr uint8_t kWhite[3] = {255, 255, 255};

}  // namespace

void fill(RgbCanvas& canvas, int x, int y, int w, int h, const uint8_t* colour) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    if (x0 >= x1) return;
    const uint32_t pixel = canvas.pixel(colour[0], colour[1], colour[2]);
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = &canvas.pixels[static_cast<size_t>(row) * canvas.pitch];
        std::fill(out + x0, out + x1, pixel);
    }
}

void shade(RgbCanvas& canvas, int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = &canvas.pixels[static_cast<size_t>(row) * canvas.pitch];
        for (int column = x0; column < x1; ++column)
            out[column] = ((out[column] >> 2) & 0x3F3F3F3Fu) | canvas.opaque;  // a quarter each
    }
}

void draw_text(RgbCanvas& canvas, int x, int y, int scale, const char* text) {
    for (; *text; ++text, x += kGlyph * scale) {
        const uint8_t* glyph = &kRomFont8x8[static_cast<uint8_t>(*text) * kGlyph];
        for (int row = 0; row < kGlyph; ++row)
            for (int dot = 0; dot < kGlyph; ++dot)
                if (glyph[row] & (0x80 >> dot))
                    fill(canvas, x + dot * scale, y + row * scale, scale, scale, kWhite);
    }
}

}  // namespace retrace
