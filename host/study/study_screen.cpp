// The view V or X chose, drawn over the picture, named where the overlay's layout keeps room.
#include "host/study/study_screen.hpp"

#include <algorithm>

#include "host/study/difference_view.hpp"
#include "host/study/effect_state_view.hpp"
#include "host/study/memory_view.hpp"
#include "host/study/overlay_layout.hpp"

namespace retrace {

// Picks one study view, draws it into the canvas and, if asked, labels it. The difference view
// takes precedence over the chosen kind both in the name and in the drawing, so the two must test
// it in the same order. The plain picture draws nothing, leaving what is already on the canvas.
const char* view_name(const StudyScreen& screen) {
    if (screen.difference) return "X: differences from A";
    switch (screen.kind) {
        case ViewKind::kVideoMemory:
            return "V: video memory";
        case ViewKind::kDemoState:
            return "V: the demo's own state";
        case ViewKind::kPicture:
            break;
    }
    return "V: picture";
}

void draw_study_screen(const StudyScreen& screen, RgbCanvas canvas) {
    const ScreenKind kind =
        screen.picture && screen.picture->text ? ScreenKind::kText : ScreenKind::kGraphics;
    const OverlayLayout at = overlay_layout(canvas.width, canvas.height,
                                            content_area(canvas.width, canvas.height), kind);
    ViewArea area(canvas);
    // With no picture to compare, this branch still ends the chain: no other view is drawn in its
    // place.
    if (screen.difference) {
        if (screen.picture) {
            const TextBox box = report_box(at, kDifferenceColumns, kDifferenceLines);
            draw_difference(area, *screen.picture, screen.marked, screen.marked_frame, box.rect,
                            box.scale);
        }
    } else if (screen.kind == ViewKind::kVideoMemory && screen.pc) {
        draw_video_memory(area, *screen.pc);
    } else if (screen.kind == ViewKind::kDemoState) {
        // Cleared even when there is no demo storage, so the picture beneath doesn't show under
        // this view's name.
        area.clear();
        if (screen.demo) draw_effect_state(area, *screen.demo);
    }
    if (!screen.named) return;
    const int s = at.scale;
    const OverlayRect& place = at.view_name;
    const std::string_view name = view_name(screen);
    // Centres one text line in the height reserved for the name.
    const int y = place.y + (place.height - kOverlayLine * s) / 2;
    shade(canvas, place.x, y, std::min(place.width, static_cast<int>(name.size()) * kGlyph * s),
          kOverlayLine * s);
    draw_text(canvas, place.x, y + s, s, name);
}

}  // namespace retrace
