// Study mode's overlay: the machine's state drawn over the scaled picture in the 8×8 font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "driver/scene_table.hpp"
#include "host/study/canvas_drawing.hpp"
#include "host/study/frame_facts.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/study_panel.hpp"
#include "platform/dac.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct ScrubThumbnail;

struct OverlayFacts {
    uint32_t frame = 1;
    uint32_t total = 1;  // the last frame known so far
    Scene scene = Scene::kOpening;
    uint16_t step = 0;
    const char* video_mode = "";
    uint64_t polls = 0;
    bool paused = true;
    std::optional<uint32_t> typed_frame;  // "go to" being typed
    std::optional<uint32_t> mark;         // the frame marked as A
    std::optional<uint32_t> mark_b;       // the frame marked as B
    const char* clip_status = "";         // the clip E or R makes: its progress, or where it went
    const char* view_name = "";           // the view V or X chose, if any
    const DacEntries* dac = nullptr;
    const DacEntries* previous_dac =
        nullptr;                           // of the frame before; entries that differ are marked
    std::optional<uint8_t> pointed_entry;  // the swatch under the mouse pointer
    ScreenKind screen = ScreenKind::kGraphics;
    std::span<const uint8_t> dac_changes;       // by frame: 1 where the DAC changed, as far as seen
    std::optional<PixelOrigin> pointed_pixel;   // the picture's pixel under the pointer
    const ScrubThumbnail* thumbnail = nullptr;  // the frame under the pointer on the scrub bar
    StudyPanel panel = StudyPanel::kNone;       // the help or the scene's note, if open
    int panel_page = 0;
    bool hint = false;  // the first-time hint: F1 for the keys, F9 or Escape to play on
};

// "chained 320x200", "unchained 320x200", "text 80x50" or "text 80x25".
const char* video_mode_name(const VirtualPc& pc);

ScreenKind screen_kind(const VirtualPc& pc);

// mm:ss.hh of frame k, that is of (k - 1) / 70.086 seconds. `text` holds at least 12 bytes.
void frame_time_text(uint32_t frame, char* text);

void draw_overlay(const OverlayFacts& facts, RgbCanvas canvas);

// The frame within its scene, counted from the scene's first frame in a run without Escape.
uint32_t frame_in_scene(const OverlayFacts& facts);

// "retrace · frame 3300 · fire 59/304" (UTF-8): the title a window or a page bears while
// studying, so a taskbar, a tab or a script can read where the study stands.
struct StudyTitle {
    char text[64];
};
StudyTitle study_title(const OverlayFacts& facts);

// The DAC entry whose swatch covers (x, y) on a canvas of that size.
std::optional<uint8_t> swatch_at(int x, int y, int width, int height);

}  // namespace retrace
