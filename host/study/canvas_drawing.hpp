// Plain drawing on a 32-bit canvas in the ROM's 8×8 font: the overlay's and the views' one way.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace retrace {

// A picture of 32-bit pixels, `pitch` pixels a row, each channel a byte at its shift.
struct RgbCanvas {
    std::span<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int red_shift = 16;
    int green_shift = 8;
    int blue_shift = 0;
    uint32_t opaque = 0;  // bits every pixel carries, such as an alpha byte of 255

    uint32_t pixel(uint8_t red, uint8_t green, uint8_t blue) const {
        return opaque | uint32_t{red} << red_shift | uint32_t{green} << green_shift |
               uint32_t{blue} << blue_shift;
    }
};

inline constexpr int kGlyph = 8;  // a glyph's side in dots of the scale

// Red, green, blue.
inline constexpr uint8_t kOverlayWhite[3] = {255, 255, 255};
inline constexpr uint8_t kOverlayGrey[3] = {128, 128, 128};
inline constexpr uint8_t kOverlayYellow[3] = {255, 224, 64};
inline constexpr uint8_t kOverlayCyan[3] = {64, 224, 255};

// `colour` is red, green, blue; parts outside the canvas are left out.
void fill(RgbCanvas& canvas, int x, int y, int w, int h, const uint8_t* colour);
// A picture of `w` × `h` RGB24 pixels, rows `w` wide, copied to (x, y).
void copy_rgb(RgbCanvas& canvas, int x, int y, int w, int h, std::span<const uint8_t> rgb);
// Darkens to a quarter behind text so it reads over any picture.
void shade(RgbCanvas& canvas, int x, int y, int w, int h);
// A frame `thickness` wide just inside the rectangle.
void outline(RgbCanvas& canvas, int x, int y, int w, int h, int thickness, const uint8_t* colour);
// The same frame in black and white dashes `dash` long, which no single colour can pass for.
void dashed_outline(RgbCanvas& canvas, int x, int y, int w, int h, int thickness, int dash);
// Glyphs, white unless told, each dot `scale` canvas pixels square, from (x, y) rightwards.
void draw_text(RgbCanvas& canvas, int x, int y, int scale, std::string_view text,
               const uint8_t* colour = kOverlayWhite);

}  // namespace retrace
