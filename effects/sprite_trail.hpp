// The additive sprite trail: a sprite added onto the screen once a frame along a motion table.
#pragma once

#include <cstdint>

#include "data/data_set.hpp"
#include "data/motion_tables.hpp"
#include "data/sprite.hpp"
#include "driver/scene_state.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// The one state that passes between scenes: `trail_2` takes up where `trail_1` stopped.
struct TrailState {
    uint8_t x_index = 255;  // entry of the motion table that gives the next column
    uint8_t y_index = 180;  // entry that gives the next row
};

// Adds each nonzero sprite byte to the screen byte beneath, modulo 256; no clipping, no wait.
void draw_sprite_additive(VirtualPc& pc, const uint8_t* sprite_bytes, uint8_t width, uint8_t height,
                          uint16_t x, uint16_t y);

inline constexpr uint16_t kTrailFrames = 450;

// 450 frames of one trail scene on a cleared screen, Escape polled after all but the last.
void run_sprite_trail(VirtualPc& pc, SceneState& scene, TrailState& trail, const Palette& palette,
                      const MotionTable& motion);

}  // namespace retrace
