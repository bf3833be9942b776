// The view V or X chose, drawn over the picture, and its name beneath it.
#include "host/study/study_screen.hpp"

#include "host/study/difference_view.hpp"
#include "host/study/effect_state_view.hpp"
#include "host/study/memory_view.hpp"

namespace retrace {
namespace {

// Where the view's name goes, in view units: above the scrub bar, clear of the other panels.
constexpr int kNameX = 8;
constexpr int kNameY = 460;

}  // namespace

const char* view_name(const StudyScreen& screen) {
    if (screen.difference) return "X differences from A";
    switch (screen.kind) {
        case ViewKind::kVideoMemory:
            return "V video memory, outlined: the bytes shown";
        case ViewKind::kDemoState:
            return "V the demo's own state";
        case ViewKind::kPicture:
            break;
    }
    return "V picture";
}

void draw_study_screen(const StudyScreen& screen, RgbCanvas canvas) {
    ViewArea area(canvas);
    if (screen.difference) {
        if (screen.picture)
            draw_difference(area, *screen.picture, screen.marked, screen.marked_frame);
    } else if (screen.kind == ViewKind::kVideoMemory && screen.pc) {
        draw_video_memory(area, *screen.pc);
    } else if (screen.kind == ViewKind::kDemoState) {
        area.clear();
        if (screen.demo) draw_effect_state(area, *screen.demo);
    }
    area.text(kNameX, kNameY, view_name(screen));
}

}  // namespace retrace
