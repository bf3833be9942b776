// The counters and parameters the screen and palette primitives share, with their widths.
#pragma once

#include <cstdint>

#include "data/data_set.hpp"

namespace retrace {

struct SceneState {
    uint16_t frame_counter = 0;
    uint16_t hold_seconds = 0;
    uint16_t image_position = 0;
    uint16_t palette_position = 0;
    uint8_t line_colour = 0;
    uint8_t wipe_colour = 0;
    uint8_t wipe_row = 0;
    uint8_t wobble_phase = 0;
    uint16_t wobble_frame = 0;
    Palette work_palette{};
};

}  // namespace retrace
