// The list of every frame's CRC, written safely.
#include "host/shots/frame_crc_list.hpp"

#include <cstdio>
#include <cstring>
#include <utility>

#include "host/core/frame_crc.hpp"

namespace retrace {

// Writes a checksum line for each captured frame, computing the checksum only when size, palette
// or pixels differ from the last distinct frame. Two frame buffers trade places to avoid copying.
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
    const bool repeated =
        picture_->width == previous_->width && picture_->height == previous_->height &&
        pixels > 0 && picture_->palette == previous_->palette &&
        std::memcmp(picture_->pixels.data(), previous_->pixels.data(), pixels) == 0;
    if (!repeated) {
        previous_crc_ = frame_crc(*picture_);
        // Comes after the CRC is taken, since `picture_` then points at the older frame.
        std::swap(picture_, previous_);
    }
    // Ten digits, a space, eight hex digits and a newline take 20 characters at most.
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%u %08x\n", static_cast<unsigned>(frame),
                                     static_cast<unsigned>(previous_crc_));
    file_->write(std::string_view(line, static_cast<size_t>(length)));
}

void FrameCrcList::finish() {
    // The file stays open here because `commit` still needs it.
    if (file_) file_->finish();
}

void FrameCrcList::commit() {
    if (file_) file_->commit();
    file_.reset();
}

}  // namespace retrace
