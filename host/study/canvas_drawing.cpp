// Rectangles, shading and text clipped to the canvas.
#include "host/study/canvas_drawing.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/rom_font.hpp"

namespace retrace {
namespace {

// Draws straight into a canvas's 32-bit pixels, with the drawn rectangles cut to the canvas's
// edges first. The flat-coloured work goes through fill: an outline is four fills, a dashed
// outline adds white fills on top of a black one, and text is one fill per set glyph dot. copy_rgb
// and shade walk the rows themselves, since their pixels vary. No state is kept between calls, so
// a later call paints over an earlier one.
constexpr uint8_t kBlack[3] = {0, 0, 0};

}  // namespace

void fill(RgbCanvas& canvas, int x, int y, int w, int h, const uint8_t* colour) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    // std::fill needs its start not to lie past its end: x = 700, w = 10 on a canvas 640 wide
    // gives x0 = 700 and x1 = 640. An empty row range needs no test, as the loop then does not
    // run.
    if (x0 >= x1) return;
    const uint32_t pixel = canvas.pixel(colour[0], colour[1], colour[2]);
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = &canvas.pixels[static_cast<size_t>(row) * canvas.pitch];
        std::fill(out + x0, out + x1, pixel);
    }
}

void copy_rgb(RgbCanvas& canvas, int x, int y, int w, int h, std::span<const uint8_t> rgb) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    if (rgb.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 3) return;
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = &canvas.pixels[static_cast<size_t>(row) * canvas.pitch];
        // Skips the source pixels cut off at the left and top: with x = -3 and y = -2, canvas row
        // 0 starts at source row 2, 9 bytes in.
        const uint8_t* in = &rgb[(static_cast<size_t>(row - y) * w + (x0 - x)) * 3];
        for (int column = x0; column < x1; ++column, in += 3)
            out[column] = canvas.pixel(in[0], in[1], in[2]);
    }
}

void shade(RgbCanvas& canvas, int x, int y, int w, int h) {
    const int x0 = std::max(x, 0), x1 = std::min(x + w, canvas.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, canvas.height);
    for (int row = y0; row < y1; ++row) {
        uint32_t* out = &canvas.pixels[static_cast<size_t>(row) * canvas.pitch];
        // The shift drags low bits of one channel into the top of the next, and the mask removes
        // them: 0xFFFFFF becomes 0x3F3F3F. It also darkens the opaque bits, so they are put back.
        for (int column = x0; column < x1; ++column)
            out[column] = ((out[column] >> 2) & 0x3F3F3F3Fu) | canvas.opaque;  // a quarter each
    }
}

void outline(RgbCanvas& canvas, int x, int y, int w, int h, int thickness, const uint8_t* colour) {
    fill(canvas, x, y, w, thickness, colour);
    fill(canvas, x, y + h - thickness, w, thickness, colour);
    fill(canvas, x, y, thickness, h, colour);
    fill(canvas, x + w - thickness, y, thickness, h, colour);
}

void dashed_outline(RgbCanvas& canvas, int x, int y, int w, int h, int thickness, int dash) {
    outline(canvas, x, y, w, h, thickness, kBlack);
    // White dashes on the black frame, each side starting white from a corner going clockwise.
    for (int along = 0; along < w; along += 2 * dash) {
        // The last dash is cut at the corner: w = 10 and dash = 4 give 0-3 and 8-9 on top,
        // mirrored to 6-9 and 0-1 below.
        const int length = std::min(dash, w - along);
        fill(canvas, x + along, y, length, thickness, kOverlayWhite);
        fill(canvas, x + w - along - length, y + h - thickness, length, thickness, kOverlayWhite);
    }
    for (int along = 0; along < h; along += 2 * dash) {
        const int length = std::min(dash, h - along);
        fill(canvas, x + w - thickness, y + along, thickness, length, kOverlayWhite);
        fill(canvas, x, y + h - along - length, thickness, length, kOverlayWhite);
    }
}

void draw_text(RgbCanvas& canvas, int x, int y, int scale, std::string_view text,
               const uint8_t* colour) {
    for (const char c : text) {
        // char may be signed, so without the cast a code above 127 could index before the table.
        const uint8_t* glyph = &kRomFont8x8[static_cast<uint8_t>(c) * kGlyph];
        for (int row = 0; row < kGlyph; ++row)
            for (int dot = 0; dot < kGlyph; ++dot)
                if (glyph[row] & (0x80 >> dot))
                    fill(canvas, x + dot * scale, y + row * scale, scale, scale, colour);
        x += kGlyph * scale;
    }
}

}  // namespace retrace
