// Nearest-neighbour byte pictures, outlines and labels placed by view units.
#include "host/study/view_area.hpp"

#include <algorithm>
#include <cstddef>

namespace retrace {

ByteColours colours_of(const RgbCanvas& canvas, const DacEntries& palette) {
    ByteColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] =
            canvas.pixel(expand_six_bits(palette[i * 3]), expand_six_bits(palette[i * 3 + 1]),
                         expand_six_bits(palette[i * 3 + 2]));
    return colours;
}

ViewArea::ViewArea(RgbCanvas& canvas)
    : canvas_(canvas),
      area_(content_area(canvas.width, canvas.height)),
      scale_(std::max(1, area_.width / kViewUnitsWide)) {}

void ViewArea::clear() {
    constexpr uint8_t kBlack[3] = {0, 0, 0};
    fill(canvas_, area_.x, area_.y, area_.width, area_.height, kBlack);
}

void ViewArea::draw(const BytePicture& picture, const ByteColours& colours, ViewRect rect) {
    const int left = x_of(rect.x), right = x_of(rect.x + rect.width);
    const int top = y_of(rect.y), bottom = y_of(rect.y + rect.height);
    const int x0 = std::max(left, 0), x1 = std::min(right, canvas_.width);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, canvas_.height);
    if (x0 >= x1) return;
    const uint32_t black = canvas_.pixel(0, 0, 0);
    // Each canvas column's byte column, worked out once for every row.
    columns_.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns_[static_cast<size_t>(x - x0)] = (x - left) * picture.columns / (right - left);
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>((y - top) * picture.rows / (bottom - top));
        const size_t first = row * static_cast<size_t>(picture.columns);
        uint32_t* out = &canvas_.pixels[static_cast<size_t>(y) * canvas_.pitch + x0];
        for (const int column : columns_) {
            const size_t at = first + static_cast<size_t>(column);
            *out++ = at < picture.bytes.size() ? colours[picture.bytes[at]] : black;
        }
    }
}

void ViewArea::outline(ViewRect rect, const uint8_t* colour) {
    const int left = x_of(rect.x), right = x_of(rect.x + rect.width);
    const int top = y_of(rect.y), bottom = y_of(rect.y + rect.height);
    retrace::outline(canvas_, left, top, right - left, bottom - top, scale_, colour);
}

void ViewArea::text(int x, int y, const char* line) {
    draw_text(canvas_, x_of(x), y_of(y), scale_, line);
}

}  // namespace retrace
