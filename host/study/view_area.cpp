// Nearest-neighbour byte pictures, outlines and labels placed by view units.
#include "host/study/view_area.hpp"

#include <algorithm>
#include <cstddef>

#include "host/study/overlay_layout.hpp"

namespace retrace {

// Draws views in their own units on the canvas's content area, converting positions with x_of and
// y_of and sizing lines and text by one whole-number scale. colours_of prepares a lookup from byte
// value to canvas pixel, widening each six-bit DAC component first.
ByteColours colours_of(const RgbCanvas& canvas, const DacEntries& palette) {
    ByteColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] =
            canvas.pixel(expand_six_bits(palette[i * 3]), expand_six_bits(palette[i * 3 + 1]),
                         expand_six_bits(palette[i * 3 + 2]));
    return colours;
}

// The scale depends on area_, so area_ must be declared before scale_ in the class. A narrow area
// would divide to 0; the minimum of 1 keeps text and outlines visible.
ViewArea::ViewArea(RgbCanvas& canvas)
    : canvas_(canvas),
      area_(content_area(canvas.width, canvas.height)),
      scale_(std::max(1, area_.width / kViewUnitsWide)) {}

void ViewArea::clear() {
    constexpr uint8_t kBlack[3] = {0, 0, 0};
    fill(canvas_, area_.x, area_.y, area_.width, area_.height, kBlack);
}

void ViewArea::outline(ViewRect rect, const uint8_t* colour) {
    // Both edges are converted and then subtracted, so rects that touch in view units share the
    // same pixel edge.
    const int left = x_of(rect.x), right = x_of(rect.x + rect.width);
    const int top = y_of(rect.y), bottom = y_of(rect.y + rect.height);
    // Qualified because the member of the same name hides the free function.
    retrace::outline(canvas_, left, top, right - left, bottom - top, scale_, colour);
}

void ViewArea::mark_shown(ViewRect rect) {
    const int left = x_of(rect.x), right = x_of(rect.x + rect.width);
    const int top = y_of(rect.y), bottom = y_of(rect.y + rect.height);
    dashed_outline(canvas_, left, top, right - left, bottom - top, scale_, 4 * scale_);
}

void ViewArea::text(int x, int y, const char* line) {
    draw_text(canvas_, x_of(x), y_of(y), scale_, line);
}

void ViewArea::text_line(int x, int y, int units, int line, const char* text) {
    // Lines keep at least the font's line height, even where the given units come to fewer pixels.
    const int step = std::max(y_of(units) - y_of(0), kOverlayLine * scale_);
    draw_text(canvas_, x_of(x), y_of(y) + line * step, scale_, text);
}

}  // namespace retrace
