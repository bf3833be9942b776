// The demo's own state where it lives outside video memory, read-only, for a host that shows it.
#pragma once

#include <cstdint>

#include "data/fire_palette.hpp"
#include "data/motion_tables.hpp"
#include "data/sine_table.hpp"
#include "data/wobble_table.hpp"
#include "driver/demo_storage.hpp"

namespace retrace {

class DemoState {
  public:
    explicit DemoState(const DemoStorage& storage) : storage_(storage) {}

    Scene scene() const { return storage_.current_scene; }
    // The frames the scene on screen has counted so far (the trails' and the rotation's).
    uint16_t scene_frames() const { return storage_.scene.frame_counter; }

    // The fire's heat, row 0 at the top; the palette the sequence sets for it shows it.
    const FireBuffer& fire_heat() const { return storage_.fire.buffer; }
    static const Palette& fire_colours() { return fire_palette; }
    uint16_t fire_frames() const { return storage_.fire.frame_counter; }

    // The motion table entries of the trail's next draw, and the table they index: the slow
    // one until the second trail begins.
    const TrailState& trail() const { return storage_.trail; }
    const MotionTable& trail_motion() const {
        return storage_.current_scene >= Scene::kTrail2 ? motion_fast : motion_slow;
    }

    // The rotation's next turn in 256ths, and the texture step of one screen pixel along a
    // row, in 256ths of a texel: cosine across, minus sine down the texture.
    uint8_t rotation_step() const { return storage_.rotation.step; }
    int rotation_cosine() const { return sine_table[rotation_step() + 64u]; }
    int rotation_sine() const { return sine_table[rotation_step()]; }

    // The wobble's phase, and the sideways shift of the picture it gives.
    uint8_t wobble_phase() const { return storage_.scene.wobble_phase; }
    uint8_t wobble_shift() const { return wobble_table[wobble_phase()]; }
    uint16_t wobble_frames() const { return storage_.scene.wobble_frame; }

  private:
    const DemoStorage& storage_;
};

}  // namespace retrace
