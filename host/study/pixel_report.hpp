// The pixel report: where the pixel under the pointer came from, in the overlay's report box.
#pragma once

#include <string_view>

#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_layout.hpp"

namespace retrace {

// The words of --inspect's pixel report (origin_text), flowed into the layout's report box as
// wide as its longest word, so a line breaks between words only; tests draw the report a
// separate run printed the same way to find it on screen.
void draw_pixel_report(RgbCanvas& canvas, const OverlayLayout& at, std::string_view text);

// The most characters any of `text`'s space-separated words has.
int widest_word(std::string_view text);

}  // namespace retrace
