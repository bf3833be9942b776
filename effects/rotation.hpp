// The rotating texture: a 53×55 leaning block in the top left corner, turned 1/256 per frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/data_set.hpp"
#include "driver/scene_state.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// Entry i is 53·i, the start of texture row i: texel addresses need no multiplication.
using RowOffsets = std::array<uint16_t, kTextureSide>;

// Set once at program start and never reset: the step carries on from wherever it stands.
struct RotationState {
    uint8_t step = 0;  // 256ths of a turn, wraps
    RowOffsets row_offsets{};
};

// Fills the table of row starts, 53·i for each texture row i.
void build_row_offsets(RowOffsets& row_offsets);
// One frame at `step` straight into the chained mode 13h window; does not wait.
void render_rotation_frame(VirtualPc& pc, const Texture& texture, const RowOffsets& row_offsets,
                           uint8_t step);

inline constexpr uint16_t kRotationFrames = 765;

// 765 frames, Escape polled after every wait, the last included; Escape ends the demo.
void run_rotation(VirtualPc& pc, SceneState& scene, RotationState& rotation);

}  // namespace retrace
