// The wobbling picture: the whole image copied once a frame, starting a sine-table offset late.
#pragma once

#include "data/data_set.hpp"
#include "driver/scene_state.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

inline constexpr uint16_t kWobbleFrames = 512;

// The block's palette at once, then 512 frames; Escape polled after frames 1 to 511.
// Reads the image and palette positions from `scene`; expects chained mode 13h.
void run_wobble(VirtualPc& pc, SceneState& scene, const PictureBlock& block);

}  // namespace retrace
