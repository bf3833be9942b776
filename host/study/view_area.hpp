// The content area of a canvas as a 640×480 grid of view units, for laying out the memory views.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/core/frame_scaler.hpp"
#include "host/study/canvas_drawing.hpp"
#include "platform/dac.hpp"

namespace retrace {

inline constexpr int kViewUnitsWide = 640;
inline constexpr int kViewUnitsHigh = 480;

// A rectangle in view units.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Canvas pixels for the 256 values of a byte.
using ByteColours = std::array<uint32_t, 256>;

// The DAC's entries (or any 6-bit palette's) as canvas pixels, by the shots' 6-to-8-bit rule.
ByteColours colours_of(const RgbCanvas& canvas, const DacEntries& palette);

// A block of bytes seen as a picture: `columns` a row, `rows` rows, `size` bytes in all, byte
// i given by `byte_at(i)`; bytes past the end are black. Read in place: a view drawn every
// frame copies and allocates nothing.
template <typename ByteAt>
struct BytePicture {
    ByteAt byte_at;
    size_t size = 0;
    int columns = 0;
    int rows = 0;
};

template <typename ByteAt>
BytePicture(ByteAt, size_t, int, int) -> BytePicture<ByteAt>;

// The bytes of a span in order.
inline auto bytes_of(std::span<const uint8_t> bytes, int columns, int rows) {
    return BytePicture{[bytes](size_t i) { return bytes[i]; }, bytes.size(), columns, rows};
}

class ViewArea {
  public:
    // The largest centred 4:3 area of the canvas, as the picture fills it.
    explicit ViewArea(RgbCanvas& canvas);

    int x_of(int unit) const { return area_.x + unit * area_.width / kViewUnitsWide; }
    int y_of(int unit) const { return area_.y + unit * area_.height / kViewUnitsHigh; }
    // Canvas pixels a font dot: whole, so the text stays sharp.
    int text_scale() const { return scale_; }
    RgbCanvas& canvas() { return canvas_; }

    void clear();
    // Canvas pixel (x, y) of `rect` shows byte (x·columns / W, y·rows / H) of the picture, all
    // integer, as the frame scaler maps the picture into its area.
    template <typename ByteAt>
    void draw(const BytePicture<ByteAt>& picture, const ByteColours& colours, ViewRect rect);
    // A line a text dot wide along the inside of `rect`'s edges.
    void outline(ViewRect rect, const uint8_t* colour);
    // The same line in black and white dashes, which no palette's colour can pass for: the
    // mark of the part of a buffer that is shown.
    void mark_shown(ViewRect rect);
    void text(int x, int y, const char* line);
    // Line `line` of a block from (x, y): `units` apart, or a font line where those would
    // overlap, as on a canvas smaller than 640 × 480.
    void text_line(int x, int y, int units, int line, const char* text);

  private:
    RgbCanvas& canvas_;
    ContentArea area_;
    int scale_;
};

template <typename ByteAt>
void ViewArea::draw(const BytePicture<ByteAt>& picture, const ByteColours& colours, ViewRect rect) {
    const int left = x_of(rect.x), right = x_of(rect.x + rect.width);
    const int top = y_of(rect.y), bottom = y_of(rect.y + rect.height);
    const int x0 = std::max(left, 0), x1 = std::min(right, canvas_.width);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, canvas_.height);
    if (x0 >= x1) return;
    const uint32_t black = canvas_.pixel(0, 0, 0);
    const int width = right - left;
    // The byte column of canvas column x is (x - left)·columns / width: stepped, not divided.
    const int first_column = (x0 - left) * picture.columns / width;
    const int first_rest = (x0 - left) * picture.columns % width;
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>((y - top) * picture.rows / (bottom - top));
        const size_t first = row * static_cast<size_t>(picture.columns);
        uint32_t* out = &canvas_.pixels[static_cast<size_t>(y) * canvas_.pitch + x0];
        int column = first_column, rest = first_rest;
        for (int x = x0; x < x1; ++x) {
            const size_t at = first + static_cast<size_t>(column);
            *out++ = at < picture.size ? colours[picture.byte_at(at)] : black;
            for (rest += picture.columns; rest >= width; rest -= width)
                ++column;
        }
    }
}

}  // namespace retrace
