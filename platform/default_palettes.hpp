// The colour tables the video BIOS loads with a mode set.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dac.hpp"

namespace retrace {

// The DAC entries that the 16 text attribute colours are shown through.
inline constexpr std::array<uint8_t, 16> kAttributeColourEntries = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                    56, 57, 58, 59, 60, 61, 62, 63};

// Mode 03h: the 64-entry EGA palette in entries 0..63, every other entry black.
DacEntries text_mode_default_dac();
// Mode 13h: 16 standard colours, 16 greys, nine rings of 24 hues, 8 black entries.
DacEntries graphics_mode_default_dac();

}  // namespace retrace
