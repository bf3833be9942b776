// The report's key=value words laid out a few to a line over a shaded box.
#include "host/study/pixel_report.hpp"

#include <algorithm>

#include "host/study/overlay_text.hpp"

namespace retrace {

void draw_pixel_report(RgbCanvas& canvas, const OverlayRect& rect, int scale,
                       std::string_view text) {
    const int columns = text_columns(rect, scale);
    const int room = text_lines(rect, scale);
    const int lines = std::min(room, flow_words(text, columns, [](int, std::string_view) {}));
    if (lines <= 0) return;
    const int s = scale;
    shade(canvas, rect.x, rect.y, rect.width, lines * kOverlayLine * s + s);
    flow_words(text, columns, [&](int line, std::string_view words) {
        if (line < lines) draw_text(canvas, rect.x, rect.y + s + line * kOverlayLine * s, s, words);
    });
}

}  // namespace retrace
