// Picture display, holds and wipes, written straight into the graphics window.
#include "primitives/pictures.hpp"

#include "driver/exit_path.hpp"
#include "primitives/frame_clock.hpp"
#include "primitives/palette.hpp"

namespace retrace {
namespace {

// Paints pictures, a line and solid fills straight into graphics memory. Showing, line drawing and
// clearing return without waiting for a frame; the hold and the wipe advance one retrace at a
// time. Both keep their progress in the scene's counters.
constexpr uint16_t kTopLineStart = 641;
constexpr uint16_t kTopLineLength = 320;

}  // namespace

void show_picture(VirtualPc& pc, const SceneState& scene, const PictureBlock& block) {
    set_palette(pc, Palette{});
    pc.graphics().write_run(0, block.data() + scene.image_position, kScreenBytes);
    set_palette(pc, block.data() + scene.palette_position);
}

void draw_top_line(VirtualPc& pc, const SceneState& scene) {
    pc.graphics().fill(kTopLineStart, scene.line_colour, kTopLineLength);
}

void hold_seconds(VirtualPc& pc, SceneState& scene) {
    // Counting from 1 up to 60·N waits one frame less than N seconds: 60·N − 1.
    const auto last = static_cast<uint16_t>(kFramesPerSecond * scene.hold_seconds);
    scene.frame_counter = 1;
    // For 2 seconds `last` is 120: the counter runs from 1 to 120 in 119 waits.
    do {
        if (escape_pressed(pc)) exit_demo(pc);
        wait_retrace(pc);
        ++scene.frame_counter;
    } while (scene.frame_counter != last);
}

void wipe_down(VirtualPc& pc, SceneState& scene) {
    // Read once, so the whole wipe keeps one colour.
    const uint8_t colour = scene.wipe_colour;
    uint16_t position = 0;
    scene.wipe_row = 0;
    do {
        ++scene.wipe_row;
        pc.graphics().fill(position, colour, kScreenWidth);
        // Ends at 200 × 320 = 64,000, which still fits 16 bits.
        position = static_cast<uint16_t>(position + kScreenWidth);
        wait_retrace(pc);
    } while (scene.wipe_row != kScreenRows);
}

void clear_screen(VirtualPc& pc) {
    pc.graphics().fill(0, 0, kScreenBytes);
}

}  // namespace retrace
