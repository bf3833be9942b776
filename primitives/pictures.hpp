// Full-screen pictures on the mode 13h screen: show, top line, hold, wipe and clear.
#pragma once

#include "data/data_set.hpp"
#include "driver/scene_state.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// DAC to black, the image copied in, then the block's palette: no half picture is ever seen.
void show_picture(VirtualPc& pc, const SceneState& scene, const PictureBlock& block);
// Offsets 641 to 960 in the line colour: columns 1..319 of row 2 and column 0 of row 3.
void draw_top_line(VirtualPc& pc, const SceneState& scene);

inline constexpr uint16_t kFramesPerSecond = 60;
inline constexpr uint8_t kScreenRows = 200;
// A hold counts from 1 up to 60·N, so it waits one frame less than N seconds.
constexpr uint16_t hold_frames(uint16_t seconds) {
    return static_cast<uint16_t>(kFramesPerSecond * seconds - 1);
}
// A wipe takes one frame per screen row.
inline constexpr uint16_t kWipeFrames = kScreenRows;

// 60·N − 1 frames, Escape polled before each; Escape ends the demo.
void hold_seconds(VirtualPc& pc, SceneState& scene);
// One row per frame from the top, 200 frames, not polled.
void wipe_down(VirtualPc& pc, SceneState& scene);
// All 64,000 bytes of the graphics screen to colour 0.
void clear_screen(VirtualPc& pc);

}  // namespace retrace
