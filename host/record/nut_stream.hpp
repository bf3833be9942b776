// A one-stream NUT container around raw yuv420p frames, so that each frame carries its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace retrace {

// The checksum of the container: CRC-32, polynomial 04C11DB7, most significant bit first,
// starting from 0.
uint32_t nut_checksum(std::span<const uint8_t> bytes);

// The bytes that go before a frame's pixels, and the headers that open the stream. Frames
// are counted in `time_base_numerator / time_base_denominator` seconds.
class NutStream {
  public:
    NutStream(int width, int height, uint32_t time_base_numerator, uint32_t time_base_denominator);

    // The file's identification, main header, stream header and the stream's frame rate.
    std::span<const uint8_t> opening() const { return opening_; }

    // A syncpoint and the frame header of a key frame of `size` bytes shown at `pts`. The
    // result stays valid until the next call.
    std::span<const uint8_t> frame_header(uint64_t pts, size_t size);

  private:
    std::vector<uint8_t> opening_;
    std::vector<uint8_t> frame_header_;
    std::vector<uint8_t> syncpoint_;
};

// Writers of the container's field encodings, exposed for the tests.
namespace nut {

// Seven bits a byte, most significant first; every byte but the last has its top bit set.
void put_varint(std::vector<uint8_t>& out, uint64_t value);
// Signed: 0, 1, -1, 2, -2 ... as 0, 1, 2, 3, 4 ...
void put_signed(std::vector<uint8_t>& out, int64_t value);
void put_bytes(std::vector<uint8_t>& out, std::string_view bytes);

}  // namespace nut

}  // namespace retrace
