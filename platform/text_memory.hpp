// The colour text window at B800h: 32 KB of cells, character then attribute.
//
// While asked, it keeps the stamp (the frame that first shows it, and the host's tag) of the
// last write to each byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/write_stamp.hpp"

namespace retrace {

inline constexpr size_t kTextWindowSize = 0x8000;

class TextMemory {
  public:
    void write(uint16_t offset, uint8_t value) {
        ++bytes_written_;
        bytes_[offset & kMask] = value;
        if (record_) (*record_)[offset & kMask] = epochs_.now();
    }
    uint8_t read(uint16_t offset) const { return bytes_[offset & kMask]; }
    // Ascending byte writes; offsets wrap within the window.
    void write_run(uint16_t offset, const uint8_t* source, size_t count) {
        bytes_written_ += count;
        const uint16_t epoch = record_ ? epochs_.now() : 0;
        for (size_t done = 0; done < count;) {
            const size_t at = (offset + done) & kMask;
            const size_t chunk = std::min(count - done, kTextWindowSize - at);
            std::memcpy(&bytes_[at], source + done, chunk);
            if (record_) fill_epoch(&(*record_)[at], chunk, epoch);
            done += chunk;
        }
    }
    // Every cell becomes character `character` with attribute `attribute`.
    void clear(uint8_t character, uint8_t attribute) {
        for (size_t i = 0; i < kTextWindowSize; i += 2) {
            bytes_[i] = character;
            bytes_[i + 1] = attribute;
        }
        if (record_) record_->fill(epochs_.now());
    }
    const uint8_t* data() const { return bytes_.data(); }
    // Every byte the program has written through the window.
    uint64_t bytes_written() const { return bytes_written_; }

    // Starts (every stamp 0: not written since) or stops the record of writes; `tag` is read
    // at each write while it is kept.
    void record_writes(bool on, WriteTagSource tag) {
        if (!on) {
            record_.reset();
            epochs_.stop();
            return;
        }
        if (!record_) record_ = std::make_unique<Record>();
        record_->fill(0);
        epochs_.start(tag);
    }
    // The frame that writes from now on are first shown by.
    void set_write_frame(uint32_t frame) { epochs_.set_frame(frame); }
    void set_write_tag(WriteTagSource tag) { epochs_.set_tag(tag); }
    // The last write to byte `offset`; all 0 without a record.
    WriteStamp written_at(uint16_t offset) const {
        return record_ ? epochs_.stamp((*record_)[offset & kMask]) : WriteStamp{};
    }

  private:
    static constexpr size_t kMask = kTextWindowSize - 1;
    using Record = std::array<uint16_t, kTextWindowSize>;
    std::array<uint8_t, kTextWindowSize> bytes_{};
    std::unique_ptr<Record> record_;
    WriteEpochs epochs_;
    uint64_t bytes_written_ = 0;
};

}  // namespace retrace
