// The wobble loop: one straight copy per frame, the sideways shift given by where it starts.
#include "effects/wobble.hpp"

#include "data/wobble_table.hpp"
#include "driver/exit_path.hpp"
#include "primitives/frame_clock.hpp"
#include "primitives/palette.hpp"

namespace retrace {
namespace {

constexpr uint8_t kFirstPhase = 245;

}  // namespace

void run_wobble(VirtualPc& pc, SceneState& scene, const PictureBlock& block) {
    scene.wobble_phase = kFirstPhase;
    set_palette(pc, block.data() + scene.palette_position);
    scene.wobble_frame = 1;
    while (true) {
        // Starting d bytes late shifts every row d pixels right; what falls off a row's end
        // lands at the start of the next, and row 0's first d bytes keep what they held.
        const uint8_t d = wobble_table[scene.wobble_phase];
        pc.graphics().write_run(d, block.data() + scene.image_position, kScreenBytes);
        wait_retrace(pc);
        if (scene.wobble_frame == kWobbleFrames) return;
        ++scene.wobble_frame;
        if (escape_pressed(pc)) exit_demo(pc);
        ++scene.wobble_phase;
    }
}

}  // namespace retrace
