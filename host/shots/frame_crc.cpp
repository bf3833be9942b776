// CRC-32 of a frame's expanded colours with zlib, and the list of them written safely.
#include "host/shots/frame_crc.hpp"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/shots/png_shot.hpp"

namespace retrace {

// Reduces each frame to a checksum of its displayed RGB colours and writes one text line per
// frame. The checksum expands the palette once, then feeds the rows to zlib one at a time, which
// gives the same value as one pass over the whole picture. The list keeps the last distinct frame
// and its CRC, so that repeats cost only a comparison. It must be opened before capturing; until
// then captures are ignored.
uint32_t frame_crc(const IndexedFrame& frame) {
    std::array<std::array<uint8_t, 3>, 256> colours{};
    for (size_t index = 0; index < colours.size(); ++index) {
        for (size_t c = 0; c < 3; ++c)
            colours[index][c] = expand_six_bits(frame.palette[index * 3 + c]);
    }
    std::array<uint8_t, kMaxFrameWidth * 3> row{};
    uLong crc = crc32(0L, Z_NULL, 0);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* pixel = &frame.pixels[static_cast<size_t>(y * frame.width)];
        uint8_t* out = row.data();
        for (int x = 0; x < frame.width; ++x, out += 3)
            std::memcpy(out, colours[pixel[x]].data(), 3);
        crc = crc32(crc, row.data(), static_cast<uInt>(frame.width * 3));
    }
    return static_cast<uint32_t>(crc);
}

FrameCrcList::FrameCrcList(std::string path) : path_(std::move(path)) {}

void FrameCrcList::open() {
    file_.emplace(path_);
    picture_ = std::make_unique<IndexedFrame>();
    previous_ = std::make_unique<IndexedFrame>();
}

void FrameCrcList::capture(const VirtualPc& pc, uint32_t frame) {
    if (!file_) return;
    scan_out(pc, *picture_);
    const size_t pixels = static_cast<size_t>(picture_->width * picture_->height);
    // The palette counts too, because a fade changes colours while the pixels stay the same. Empty
    // pictures are excluded, as comparing zero bytes would report them equal.
    const bool repeated =
        picture_->width == previous_->width && picture_->height == previous_->height &&
        pixels > 0 && picture_->palette == previous_->palette &&
        std::memcmp(picture_->pixels.data(), previous_->pixels.data(), pixels) == 0;
    if (!repeated) {
        previous_crc_ = frame_crc(*picture_);
        // The new frame becomes the reference, and the older buffer is reused by the next
        // scan-out.
        std::swap(picture_, previous_);
    }
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%u %08x\n", static_cast<unsigned>(frame),
                                     static_cast<unsigned>(previous_crc_));
    file_->write(std::string_view(line, static_cast<size_t>(length)));
}

void FrameCrcList::finish() {
    if (file_) file_->commit();
    file_.reset();
}

}  // namespace retrace
