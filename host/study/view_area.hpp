// The content area of a canvas as a 640×480 grid of view units, for laying out the memory views.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// A block of bytes seen as a picture: `columns` a row, `rows` rows, bytes past the end black.
struct BytePicture {
    std::span<const uint8_t> bytes;
    int columns = 0;
    int rows = 0;
};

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
    void draw(const BytePicture& picture, const ByteColours& colours, ViewRect rect);
    // A line a text dot wide along the inside of `rect`'s edges.
    void outline(ViewRect rect, const uint8_t* colour);
    void text(int x, int y, const char* line);

  private:
    RgbCanvas& canvas_;
    ContentArea area_;
    int scale_;
    std::vector<int> columns_;
};

}  // namespace retrace
