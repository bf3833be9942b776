// Palette transfer to and from the DAC, and the 64-frame fade to black.
#pragma once

#include "data/data_set.hpp"
#include "driver/scene_state.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// All 768 bytes to the DAC from index 0, unchanged: the adapter keeps their low 6 bits.
void set_palette(VirtualPc& pc, const Palette& palette);
// The same transfer from 768 bytes wherever they stand, such as inside a picture block.
void set_palette(VirtualPc& pc, const uint8_t* components);
// All 768 bytes back from the DAC, from index 0.
void read_palette(VirtualPc& pc, Palette& target);

// A fade takes one frame per step of the 6-bit components.
inline constexpr uint16_t kFadeFrames = 64;

// 64 frames: wait, write the work palette, lower every nonzero byte by one. Not polled.
void fade_out(VirtualPc& pc, SceneState& scene, const Palette& source);

}  // namespace retrace
