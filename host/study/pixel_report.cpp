// The report's key=value words laid out a few to a line over a shaded box.
#include "host/study/pixel_report.hpp"

#include <algorithm>

#include "host/study/overlay_text.hpp"

namespace retrace {

int widest_word(std::string_view text) {
    int widest = 0;
    for (size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const size_t end = std::min(text.find(' ', start), text.size());
        widest = std::max(widest, static_cast<int>(end - start));
        start = text.find_first_not_of(' ', end);
    }
    return widest;
}

void draw_pixel_report(RgbCanvas& canvas, const OverlayLayout& at, std::string_view text) {
    const int widest = widest_word(text);
    // A box as narrow as the widest word takes the most lines any box it can be takes.
    const TextBox box =
        report_box(at, widest, flow_words(text, widest, [](int, std::string_view) {}));
    const OverlayRect& rect = box.rect;
    const int s = box.scale;
    const int columns = text_columns(rect, s);
    const int room = text_lines(rect, s);
    const int lines = std::min(room, flow_words(text, columns, [](int, std::string_view) {}));
    if (lines <= 0) return;
    shade(canvas, rect.x, rect.y, rect.width, lines * kOverlayLine * s + s);
    flow_words(text, columns, [&](int line, std::string_view words) {
        if (line < lines) draw_text(canvas, rect.x, rect.y + s + line * kOverlayLine * s, s, words);
    });
}

}  // namespace retrace
