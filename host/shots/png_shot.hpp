// Exact PNG shots: the scan-out's indices with the DAC as a 256-entry palette.
#pragma once

#include <string>

#include "host/shots/png_encoder.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
class SafeFile;
}

namespace retrace {

// Encodes an 8-bit indexed PNG that carries its 4:3 pixel aspect into `file`, not yet
// committed. Throws HostError.
void encode_indexed_png(SafeFile& file, const IndexedImage& image);

// Writes an 8-bit indexed PNG that carries its 4:3 pixel aspect, replacing a file of that name
// once it is whole. False, with `error` saying what failed, when the file cannot be written;
// nothing is left behind then.
bool write_indexed_png(const std::string& path, const IndexedImage& image, std::string& error);

inline bool write_png_shot(const std::string& path, const IndexedFrame& frame, std::string& error) {
    return write_indexed_png(path, {frame.width, frame.height, frame.pixels.data(), &frame.palette},
                             error);
}

}  // namespace retrace
