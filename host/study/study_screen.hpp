// What study mode shows in place of the picture, or over it: the memory views, the differences.
#pragma once

#include <cstdint>

#include "driver/demo_storage.hpp"
#include "host/study/canvas_drawing.hpp"
#include "host/study/view_kind.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct StudyScreen {
    ViewKind kind = ViewKind::kPicture;
    bool difference = false;                // X: what differs from frame A, over the picture
    const VirtualPc* pc = nullptr;          // as the frame on screen began
    const DemoStorage* demo = nullptr;      // the demo's storage then; none before the program
    const IndexedFrame* picture = nullptr;  // the frame on screen
    const IndexedFrame* marked = nullptr;   // frame A's picture, kept as M marked it; or none
    uint32_t marked_frame = 0;
    bool named = true;  // the view names itself, the overlay being hidden; else the facts name it

    bool shown() const { return kind != ViewKind::kPicture || difference; }
};

// Draws the view into the canvas's content area, over the picture already scaled there, and
// names it; the overlay, when shown, is drawn after it.
void draw_study_screen(const StudyScreen& screen, RgbCanvas canvas);

// "video memory", "demo state", "differences from A" or "picture".
const char* view_name(const StudyScreen& screen);

}  // namespace retrace
