// The colour text window at B800h: 32 KB of cells, character then attribute.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace retrace {

inline constexpr size_t kTextWindowSize = 0x8000;

class TextMemory {
  public:
    void write(uint16_t offset, uint8_t value) {
        ++bytes_written_;
        bytes_[offset & kMask] = value;
    }
    uint8_t read(uint16_t offset) const { return bytes_[offset & kMask]; }
    // Ascending byte writes; offsets wrap within the window.
    void write_run(uint16_t offset, const uint8_t* source, size_t count) {
        bytes_written_ += count;
        for (size_t done = 0; done < count;) {
            const size_t at = (offset + done) & kMask;
            const size_t chunk = std::min(count - done, kTextWindowSize - at);
            std::memcpy(&bytes_[at], source + done, chunk);
            done += chunk;
        }
    }
    // Every cell becomes character `character` with attribute `attribute`.
    void clear(uint8_t character, uint8_t attribute) {
        for (size_t i = 0; i < kTextWindowSize; i += 2) {
            bytes_[i] = character;
            bytes_[i + 1] = attribute;
        }
    }
    const uint8_t* data() const { return bytes_.data(); }
    // Every byte the program has written through the window.
    uint64_t bytes_written() const { return bytes_written_; }

  private:
    static constexpr size_t kMask = kTextWindowSize - 1;
    std::array<uint8_t, kTextWindowSize> bytes_{};
    uint64_t bytes_written_ = 0;
};

}  // namespace retrace
