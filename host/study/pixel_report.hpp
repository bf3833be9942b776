// The pixel report: where the pixel under the pointer came from, in the overlay's report box.
#pragma once

#include <string_view>

#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_layout.hpp"

namespace retrace {

// The words of --inspect's pixel report (origin_text), flowed into `rect`'s lines; tests draw
// the report a separate run printed the same way to find it on screen.
void draw_pixel_report(RgbCanvas& canvas, const OverlayRect& rect, int scale,
                       std::string_view text);

}  // namespace retrace
