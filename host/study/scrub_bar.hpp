// The run drawn as a bar along the overlay's bottom, frame 1 to the last frame known so far:
// its scenes named under their spans, a tick at every frame whose DAC changed, and the frame
// under any point of it.
#pragma once

#include <cstdint>

#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {

// The bar's line in the scrub rectangle: `length` pixels from `left`, at row `y`.
struct ScrubBar {
    int left = 0;
    int y = 0;
    int length = 1;
    int scale = 1;
    uint32_t total = 1;  // the frames it spans: 1 at `left`, `total` at its last pixel
    OverlayRect area;    // the bar, its ticks and the names under it

    // The column frame `frame` is drawn at.
    int x_of(uint32_t frame) const;
    // The first frame drawn at column `x` (at or after it on a bar with more pixels than
    // frames); the ends for points before or after the bar.
    uint32_t frame_at(int x) const;
    // Whether (x, y) lies on the bar's rectangle, names and all: a finger's room.
    bool covers(int x, int y) const { return area.contains(x, y); }
};

// The bar in the layout's scrub rectangle, spanning frames 1 to `total`.
ScrubBar scrub_bar_in(const OverlayLayout& at, uint32_t total);
// The same for a canvas of that size, laid out for graphics: the bar stands in the same place
// on every kind of screen.
ScrubBar scrub_bar_of(int width, int height, uint32_t total);

// The scenes' first frames ticked and named, the DAC's changes ticked, the frame shown marked
// bright.
void draw_scrub_bar(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts);

}  // namespace retrace
