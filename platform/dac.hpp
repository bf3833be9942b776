// The DAC, the adapter's colour table of 256 entries of three 6-bit components.
//
// Port 3C8h sets the write index, 3C7h the read index; 3C9h moves one component (red, green,
// blue), the index advancing after every third. Writes keep only the low 6 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace retrace {

using DacEntries = std::array<uint8_t, 768>;

// The one rule from a 6-bit component to 8 bits for every output: (c << 2) | (c >> 4), exact
// at 0 and 63, and v >> 2 turns it back.
constexpr uint8_t expand_six_bits(uint8_t c) {
    return static_cast<uint8_t>((c << 2) | (c >> 4));
}

class Dac {
  public:
    void write_write_index(uint8_t index);
    void write_read_index(uint8_t index);
    // One component; the index moves on after every third.
    void write_data(uint8_t value) {
        entries_[write_index_ * 3u + write_component_] = value & 0x3F;
        if (++write_component_ == 3) {
            write_component_ = 0;
            ++write_index_;
        }
    }
    // A run of data-port writes, as "rep outsb" makes them.
    void write_data_run(const uint8_t* values, size_t count);
    uint8_t read_data() {
        const uint8_t value = entries_[read_index_ * 3u + read_component_];
        if (++read_component_ == 3) {
            read_component_ = 0;
            ++read_index_;
        }
        return value;
    }

    // The 6-bit components, entry n at 3n..3n+2.
    const DacEntries& entries() const { return entries_; }
    void load(const DacEntries& entries);

  private:
    DacEntries entries_{};
    uint8_t write_index_ = 0;
    uint8_t write_component_ = 0;
    uint8_t read_index_ = 0;
    uint8_t read_component_ = 0;
};

}  // namespace retrace
