// Plane routing of window writes under chained and unchained addressing.
#include "platform/graphics_memory.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ports.hpp"

namespace retrace {
namespace {

// Calls `copy(offset, done, chunk)` for the pieces of a run that wraps at the window's end.
template <typename Copy>
void for_each_piece(uint16_t offset, size_t count, Copy copy) {
    size_t done = 0;
    while (done < count) {
        const size_t chunk = std::min(count - done, kPlaneSize - offset);
        copy(offset, done, chunk);
        done += chunk;
        offset = 0;
    }
}

}  // namespace

void GraphicsMemory::write_run(uint16_t offset, const uint8_t* source, size_t count) {
    if (chained() && map_mask_ != 0x0F) {
        for (size_t i = 0; i < count; ++i)
            store(static_cast<uint16_t>(offset + i), source[i]);
    } else if (chained()) {
        for_each_piece(offset, count, [&](uint16_t at, size_t done, size_t chunk) {
            std::memcpy(&banks_[0][at], source + done, chunk);
        });
    } else {
        write_planes(offset, source, count);
    }
    bytes_written_ += count;
}

void GraphicsMemory::write_planes(uint16_t offset, const uint8_t* source, size_t count) {
    uint8_t* targets[kPlaneCount];
    size_t planes = 0;
    for (unsigned p = 0; p < kPlaneCount; ++p) {
        if (map_mask_ & (1u << p)) targets[planes++] = banks_[p].data();
    }
    // The masked planes two at a time, each byte stored twice as it is read: measurably
    // quicker than a copy per plane for the short runs the fire makes.
    size_t next = 0;
    for (; next + 2 <= planes; next += 2) {
        uint8_t* const first = targets[next];
        uint8_t* const second = targets[next + 1];
        for_each_piece(offset, count, [&](uint16_t at, size_t done, size_t chunk) {
            for (size_t i = 0; i < chunk; ++i) {
                first[at + i] = source[done + i];
                second[at + i] = source[done + i];
            }
        });
    }
    if (next < planes) {
        for_each_piece(offset, count, [&](uint16_t at, size_t done, size_t chunk) {
            std::memcpy(targets[next] + at, source + done, chunk);
        });
    }
}

void GraphicsMemory::fill(uint16_t offset, uint8_t value, size_t count) {
    if (chained() && map_mask_ != 0x0F) {
        for (size_t i = 0; i < count; ++i)
            store(static_cast<uint16_t>(offset + i), value);
    } else {
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            // Chained with every plane enabled, bank 0 is the whole window.
            if (chained() ? p != 0 : (map_mask_ & (1u << p)) == 0) continue;
            for_each_piece(offset, count, [&](uint16_t at, size_t, size_t chunk) {
                std::memset(&banks_[p][at], value, chunk);
            });
        }
    }
    bytes_written_ += count;
}

uint8_t GraphicsMemory::plane_byte(unsigned plane, uint16_t offset) const {
    const unsigned k = offset & 3u;
    const unsigned block = offset & ~3u;
    return chained() ? banks_[k][block + plane] : banks_[plane][block + k];
}

void GraphicsMemory::copy_screen(uint8_t* target, size_t count) const {
    if (chained()) {
        std::memcpy(target, banks_[0].data(), count);
        return;
    }
    for (size_t a = 0; a < count; ++a)
        target[a] = banks_[a & 3u][a & ~size_t{3}];
}

void GraphicsMemory::transpose_blocks() {
    for (size_t block = 0; block < kPlaneSize; block += 4) {
        for (unsigned r = 0; r < kPlaneCount; ++r) {
            for (unsigned c = r + 1; c < kPlaneCount; ++c)
                std::swap(banks_[r][block + c], banks_[c][block + r]);
        }
    }
}

void GraphicsMemory::write_sequencer_data(uint8_t value) {
    if (sequencer_index_ == kSequencerMapMask) map_mask_ = value & 0x0F;
    if (sequencer_index_ == kSequencerMemoryMode) {
        const bool was_chained = chained();
        memory_mode_ = value;
        if (chained() != was_chained) transpose_blocks();
    }
}

uint8_t GraphicsMemory::read_sequencer_data() const {
    if (sequencer_index_ == kSequencerMapMask) return map_mask_;
    if (sequencer_index_ == kSequencerMemoryMode) return memory_mode_;
    return 0;
}

void GraphicsMemory::reset_for_mode_13h() {
    // Cleared banks read the same in either layout.
    for (auto& bank : banks_)
        bank.fill(0);
    map_mask_ = 0x0F;
    memory_mode_ = 0x0E;
}

}  // namespace retrace
