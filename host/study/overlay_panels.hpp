// Study mode's panels: the list of study keys, the scene's note, and the first-time hint.
#pragma once

#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {

// How many pages the open panel takes in the layout's panel; 1 when none is open.
int panel_pages(const OverlayFacts& facts, const OverlayLayout& at);

// The open panel's page, or with none open the hint while it is shown.
void draw_panels(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts);

}  // namespace retrace
