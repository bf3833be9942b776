// Plane routing of window writes under chained and unchained addressing.
#include "platform/graphics_memory.hpp"

#include <algorithm>
#include <cstring>

#include "platform/ports.hpp"

namespace retrace {

void GraphicsMemory::write_unchained(uint16_t offset, uint8_t value) {
    for (unsigned p = 0; p < kPlaneCount; ++p) {
        if (map_mask_ & (1u << p)) planes_[p][offset] = value;
    }
}

uint8_t GraphicsMemory::read(uint16_t offset) const {
    // Unchained reads would follow the read map select register, which nothing here uses:
    // it is 0 after a mode set, so plane 0 answers.
    if (chained()) return planes_[offset & 3u][offset & ~3u];
    return planes_[0][offset];
}

template <typename ByteAt>
void GraphicsMemory::write_run_chained(uint16_t offset, size_t count, ByteAt byte_at) {
    size_t i = 0;
    if (map_mask_ == 0x0F) {
        // Every plane enabled: an aligned group of four window bytes is one offset of the
        // four planes, so the run moves a group at a time.
        for (; i < count && ((offset + i) & 3u) != 0; ++i)
            store(static_cast<uint16_t>(offset + i), byte_at(i));
        uint8_t* const p0 = planes_[0].data();
        uint8_t* const p1 = planes_[1].data();
        uint8_t* const p2 = planes_[2].data();
        uint8_t* const p3 = planes_[3].data();
        for (; i + 4 <= count; i += 4) {
            const auto a = static_cast<uint16_t>(offset + i);
            p0[a] = byte_at(i);
            p1[a] = byte_at(i + 1);
            p2[a] = byte_at(i + 2);
            p3[a] = byte_at(i + 3);
        }
    }
    for (; i < count; ++i)
        store(static_cast<uint16_t>(offset + i), byte_at(i));
}

void GraphicsMemory::write_run(uint16_t offset, const uint8_t* source, size_t count) {
    bytes_written_ += count;
    if (chained()) {
        write_run_chained(offset, count, [source](size_t i) { return source[i]; });
        return;
    }
    while (count > 0) {
        const size_t chunk = std::min(count, kPlaneSize - offset);
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            if (map_mask_ & (1u << p)) std::memcpy(&planes_[p][offset], source, chunk);
        }
        source += chunk;
        count -= chunk;
        offset = 0;
    }
}

void GraphicsMemory::fill(uint16_t offset, uint8_t value, size_t count) {
    bytes_written_ += count;
    if (chained()) {
        write_run_chained(offset, count, [value](size_t) { return value; });
        return;
    }
    while (count > 0) {
        const size_t chunk = std::min(count, kPlaneSize - offset);
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            if (map_mask_ & (1u << p)) std::memset(&planes_[p][offset], value, chunk);
        }
        count -= chunk;
        offset = 0;
    }
}

void GraphicsMemory::write_sequencer_data(uint8_t value) {
    if (sequencer_index_ == kSequencerMapMask) map_mask_ = value & 0x0F;
    if (sequencer_index_ == kSequencerMemoryMode) memory_mode_ = value;
}

uint8_t GraphicsMemory::read_sequencer_data() const {
    if (sequencer_index_ == kSequencerMapMask) return map_mask_;
    if (sequencer_index_ == kSequencerMemoryMode) return memory_mode_;
    return 0;
}

void GraphicsMemory::reset_for_mode_13h() {
    for (auto& p : planes_)
        p.fill(0);
    map_mask_ = 0x0F;
    memory_mode_ = 0x0E;
}

}  // namespace retrace
