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

void Dac::load(const DacEntries& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries_[i] = entries[i] & 0x3F;
}

}  // namespace retrace
