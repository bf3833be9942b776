// What the record of video memory writes keeps for each byte: the frame and the host's tag.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace retrace {

// Read at every write while the record is kept: what the host wants stored with it, 12 bits.
using WriteTagSource = uint16_t (*)();

inline constexpr unsigned kStampFrameBits = 20;
inline constexpr uint32_t kStampFrameMask = (uint32_t{1} << kStampFrameBits) - 1;
inline constexpr uint16_t kStampTagMask = 0xFFF;

struct WriteStamp {
    uint32_t frame = 0;  // the first frame that shows the write; 0: not written since recording
    uint16_t tag = 0;

    bool operator==(const WriteStamp&) const = default;
};

// Frames past 2^20 - 1 (four hours of one run) keep that number.
constexpr uint32_t stamp_frame(uint32_t frame) {
    return std::min(frame, kStampFrameMask);
}

constexpr uint32_t pack_stamp(uint32_t frame_part, uint16_t tag) {
    return frame_part | uint32_t{static_cast<uint16_t>(tag & kStampTagMask)} << kStampFrameBits;
}

constexpr WriteStamp unpack_stamp(uint32_t stamp) {
    return {stamp & kStampFrameMask, static_cast<uint16_t>(stamp >> kStampFrameBits)};
}

// `count` entries of the record from `target` on take `epoch`. The record's fills are most of
// what it costs, so they use the widest stores the processor has.
void fill_epoch(uint16_t* target, size_t count, uint16_t epoch);

// The (frame, tag) pairs writes were made under, numbered in order, so that the record keeps
// two bytes a byte and stays in the cache beside the memory it watches. Epoch 0: not written
// since the record began.
class WriteEpochs {
  public:
    static constexpr size_t kMaxEpochs = 0x10000;

    void start(WriteTagSource tag) {
        tag_ = tag;
        packed_.clear();
        packed_.reserve(kMaxEpochs);
        packed_.push_back(0);
        last_ = 0;
    }
    void stop() {
        tag_ = nullptr;
        packed_ = {};
    }
    void set_frame(uint32_t frame) { frame_part_ = stamp_frame(frame); }
    void set_tag(WriteTagSource tag) { tag_ = tag; }
    // The epoch of a write made now. A run whose writes need more than the table holds (more
    // frames than any run of the program has) keeps the last for the rest.
    uint16_t now() {
        const uint32_t packed = pack_stamp(frame_part_, tag_ ? tag_() : 0);
        if (packed != last_ && packed_.size() < kMaxEpochs) {
            packed_.push_back(packed);
            last_ = packed;
        }
        return static_cast<uint16_t>(packed_.size() - 1);
    }
    WriteStamp stamp(uint16_t epoch) const {
        return epoch < packed_.size() ? unpack_stamp(packed_[epoch]) : WriteStamp{};
    }

  private:
    std::vector<uint32_t> packed_;
    uint32_t last_ = 0;
    WriteTagSource tag_ = nullptr;
    uint32_t frame_part_ = 1;
};

}  // namespace retrace
