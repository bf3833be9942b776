// Frame checksums: zlib's CRC-32 of a frame's RGB888 rows at its native size.
#pragma once

#include <cstdint>
#include <span>

#include "platform/scan_out.hpp"

namespace retrace {

// The colours a shot stores, 6-bit c as (c << 2) | (c >> 4), row by row, R G B per pixel.
uint32_t frame_crc(const IndexedFrame& frame);

// The same CRC-32 of `bytes`, continued from `crc`, the CRC of the bytes before (0 for none).
uint32_t crc32_of(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace retrace
