// The names of saved screenshots and palettes: the frame they show, then a copy number if taken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace retrace {

// retrace-f03300.png for the first save of frame 3300, retrace-f03300-2.png for the second.
std::string frame_file_name(uint32_t frame, unsigned copy, std::string_view extension);

// retrace-f03300-f03604.apng for the first clip of frames 3300 to 3604, then -2 and so on.
std::string clip_file_name(uint32_t first, uint32_t last, unsigned copy);

}  // namespace retrace
