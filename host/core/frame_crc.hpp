// Frame checksums: zlib's CRC-32 of a frame's RGB888 rows at its native size.
#pragma once

#include <cstdint>

#include "platform/scan_out.hpp"

namespace retrace {

// The colours a shot stores, 6-bit c as (c << 2) | (c >> 4), row by row, R G B per pixel.
uint32_t frame_crc(const IndexedFrame& frame);

}  // namespace retrace
