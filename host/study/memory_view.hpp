// The whole of video memory as study mode's V shows it: the four planes, or the text window.
#pragma once

#include "host/study/view_area.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// Each plane is drawn 320 bytes a row, offset 0 at the top left, a view unit a byte: the 64000
// bytes from offset 0 that the adapter shows are its first 200 rows.
inline constexpr int kPlaneColumns = 320;
inline constexpr int kPlaneRows = (kPlaneSize + kPlaneColumns - 1) / kPlaneColumns;
ViewRect plane_rect(unsigned plane);

// The text window's cells, 80 a row, and the font the BIOS loaded, as they lie in the view.
ViewRect character_rect();
ViewRect attribute_rect();
ViewRect font_rect();

// In graphics modes the planes through the DAC; in text modes the character bytes (as greys),
// each attribute as its background and foreground colour, and the font in use. The part the
// adapter shows is framed in black and white dashes.
void draw_video_memory(ViewArea& area, const VirtualPc& pc);

}  // namespace retrace
