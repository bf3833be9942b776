// The run drawn as a bar along the overlay's bottom: frame 1 to the last frame known so far.
#pragma once

#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {

// The scenes' first frames ticked, the frame shown marked bright.
void draw_scrub_bar(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts);

}  // namespace retrace
