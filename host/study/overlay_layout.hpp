// Where each part of study mode's overlay goes on a canvas: a pure function of its size, the
// picture's place in it and the kind of screen, shared by drawing and pointer hit tests.
#pragma once

#include "host/core/frame_scaler.hpp"
#include "host/study/canvas_drawing.hpp"

namespace retrace {

inline constexpr int kOverlayLine = 10;  // a line of text, in dots: the glyph and a gap
inline constexpr int kFactsLines = 6;    // the facts panel's room, in lines
// The band along the picture's bottom, in 480ths of its height, that every view leaves free
// for its name while the overlay is hidden: a line of the font at the layout's scale.
inline constexpr int kViewNameBand = 22;
inline constexpr int kViewNameColumns = 23;  // the longest view name, "V: the demo's own state"

struct OverlayRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const {
        return px >= x && px < right() && py >= y && py < bottom();
    }
};

bool overlaps(const OverlayRect& a, const OverlayRect& b);

enum class ScreenKind { kGraphics, kText };

struct OverlayLayout {
    int scale = 1;              // canvas pixels per dot of the font and the swatches
    bool in_side_bars = false;  // the panels stand beside the picture, not over it
    OverlayRect picture;        // where the front end shows the frame
    OverlayRect facts;          // frame, time, scene, step, mode, polls, marks
    OverlayRect dac;            // the 16 × 16 swatches
    int swatch = 0;             // the side of one swatch's cell
    OverlayRect dac_entry;      // one line under the swatches: the entry pointed at
    OverlayRect report;         // what the pointer or a comparison tells, under the swatches
    OverlayRect panel;          // help and scene notes
    OverlayRect hint;           // the first-time hint; shown only while no panel is
    OverlayRect scrub;          // the run's bar with its ticks, and the scene names under it
    OverlayRect view_name;      // the view's name while the overlay is hidden: off the view
};

// In a window or page wider than 4:3 whose side bars hold 18 columns the panels go into the
// bars; otherwise they lie over the picture's corners, and on text screens the facts sit at
// the bottom, clear of the prompt and the program's lines at the top. Parts that cannot fit
// a canvas smaller than 320 × 240 are clipped to it, possibly empty.
OverlayLayout overlay_layout(int width, int height, const ContentArea& picture, ScreenKind kind);

// The same for a front end that shows the picture in the largest centred 4:3 area.
OverlayLayout overlay_layout_for(int width, int height, ScreenKind kind);

// A box of text and the scale its font is drawn at.
struct TextBox {
    OverlayRect rect;
    int scale = 1;
};

// The box under the swatches for `lines` lines up to `columns` wide, none of them broken: the
// report's place, widened leftwards from its right edge where the lines need it, at the layout's
// scale or else a smaller one. In side bars it stays off the picture if it can; over the
// picture it keeps clear of the facts, unless the canvas is too small to hold both.
TextBox report_box(const OverlayLayout& at, int columns, int lines);

// How many characters or lines of the font fit across or down `rect` at `scale`.
int text_columns(const OverlayRect& rect, int scale);
int text_lines(const OverlayRect& rect, int scale);

}  // namespace retrace
