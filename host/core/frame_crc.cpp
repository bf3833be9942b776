// CRC-32 (the reflected 0xEDB88320 polynomial, as zlib's) over the frame's colours.
#include "host/core/frame_crc.hpp"

#include <array>

#include "platform/dac.hpp"

namespace retrace {
namespace {

// Entry n is what eight one-bit steps make of byte n, so the loops below take a whole byte per
// lookup. For n = 128, seven shifts leave 1, and the eighth turns that into 0xEDB88320.
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

}  // namespace

uint32_t frame_crc(const IndexedFrame& frame) {
    std::array<uint8_t, 256 * 3> colours{};
    // Expanded once per palette entry, so that each pixel costs only a lookup.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = expand_six_bits(frame.palette[i]);
    uint32_t crc = 0xFFFFFFFFu;
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    for (size_t p = 0; p < count; ++p) {
        const uint8_t* rgb = &colours[frame.pixels[p] * 3u];
        for (int c = 0; c < 3; ++c)
            crc = kCrcTable[(crc ^ rgb[c]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t crc32_of(std::span<const uint8_t> bytes, uint32_t crc) {
    // Undoes the complement that ended the previous call, so pieces chain as one run; a `crc` of 0
    // becomes the usual all-ones start.
    crc ^= 0xFFFFFFFFu;
    for (const uint8_t byte : bytes)
        crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace retrace
