// DAC index and component sequencing.
#include "platform/dac.hpp"

#include <algorithm>

namespace retrace {

void Dac::write_write_index(uint8_t index) {
    write_index_ = index;
    write_component_ = 0;
}

void Dac::write_read_index(uint8_t index) {
    read_index_ = index;
    read_component_ = 0;
}

void Dac::write_data_run(const uint8_t* values, size_t count) {
    // The write position runs through the table's 768 components and wraps with the 8-bit index.
    size_t position = write_index_ * 3u + write_component_;
    while (count > 0) {
        const size_t chunk = std::min(count, entries_.size() - position);
        for (size_t i = 0; i < chunk; ++i)
            entries_[position + i] = values[i] & 0x3F;
        values += chunk;
        count -= chunk;
        position = (position + chunk) % entries_.size();
    }
    write_index_ = static_cast<uint8_t>(position / 3);
    write_component_ = static_cast<uint8_t>(position % 3);
}

void Dac::load(const DacEntries& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        entries_[i] = entries[i] & 0x3F;
}

}  // namespace retrace
