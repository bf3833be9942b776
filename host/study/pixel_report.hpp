// The pixel report: where the pixel under the pointer came from, in the overlay's report box.
#pragma once

#include "host/study/canvas_drawing.hpp"
#include "host/study/frame_facts.hpp"
#include "host/study/overlay_layout.hpp"

namespace retrace {

// The words of --inspect's pixel report, the same text, flowed into `rect`'s lines.
void draw_pixel_report(RgbCanvas& canvas, const OverlayRect& rect, int scale,
                       const PixelOrigin& origin);

}  // namespace retrace
