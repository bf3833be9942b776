// DAC index and component sequencing.
#include "platform/dac.hpp"

#include <cstddef>

namespace retrace {

void Dac::write_write_index(uint8_t index) {
    write_index_ = index;
    write_component_ = 0;
}

void Dac::write_read_index(uint8_t index) {
    read_index_ = index;
    read_component_ = 0;
}

void Dac::write_data(uint8_t value) {
    entries_[write_index_ * 3u + write_component_] = value & 0x3F;
    if (++write_component_ == 3) {
        write_component_ = 0;
        ++write_index_;
    }
}

uint8_t Dac::read_data() {
    const uint8_t value = entries_[read_index_ * 3u + read_component_];
    if (++read_component_ == 3) {
        read_component_ = 0;
        ++read_index_;
    }
    return value;
}

void Dac::load(const DacEntries& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries_[i] = entries[i] & 0x3F;
}

}  // namespace retrace
