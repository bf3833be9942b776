// The text-mode finale: 80×50 colour text, cursor off, a text picture rising in from below.
#pragma once

#include "data/data_set.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// The picture scrolls up one step a frame before it stands still.
inline constexpr uint16_t kFinaleScrollFrames = 47;

// Switches to 80×50 text and scrolls rows 0..39 of `picture` in over 47 frames, one row a
// frame, until its top row stands on screen row 4. Not polled for Escape.
void run_text_finale(VirtualPc& pc, const TextPicture& picture);

}  // namespace retrace
