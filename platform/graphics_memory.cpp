// Plane routing of window writes under chained and unchained addressing.
#include "platform/graphics_memory.hpp"

#include <algorithm>
#include <utility>

#include "platform/ports.hpp"

namespace retrace {
namespace {

// Calls `copy(offset, done, chunk)` for the pieces of a run that wraps at the window's end.
template <typename Copy>
void for_each_piece(uint16_t offset, size_t count, Copy copy) {
    // Since offset is 16 bits, the distance to the window's end is at least one byte, so each pass
    // makes progress. With offset FFF0h and count 20h, copy gets (FFF0h, 0, 10h), then (0, 10h,
    // 10h). A count above 64 KiB goes round again and overwrites what it stored first.
    size_t done = 0;
    while (done < count) {
        const size_t chunk = std::min(count - done, kPlaneSize - offset);
        copy(offset, done, chunk);
        done += chunk;
        offset = 0;
    }
}

bool masked(uint8_t map_mask, unsigned plane) {
    return ((map_mask >> plane) & 1u) != 0;
}

}  // namespace

// Goes through store() rather than write(), because write_run() has already added the count to
// bytes_written_. When no bank is a target, as with an unchained map mask of 0, the loop over
// targets stores nothing.
void GraphicsMemory::write_run_in_pieces(uint16_t offset, const uint8_t* source, size_t count) {
    if (chained() && map_mask_ != 0x0F) {
        for (size_t i = 0; i < count; ++i)
            store(static_cast<uint16_t>(offset + i), source[i]);
        return;
    }
    for (unsigned t = 0; t < target_count_; ++t) {
        uint8_t* const bank = banks_[targets_[t]].data();
        for_each_piece(offset, count, [&](uint16_t at, size_t done, size_t chunk) {
            std::memcpy(bank + at, source + done, chunk);
            if (record_) fill_epoch(&(*record_)[targets_[t]][at], chunk, epochs_.now());
        });
    }
}

void GraphicsMemory::fill(uint16_t offset, uint8_t value, size_t count) {
    bytes_written_ += count;
    // Chained with some planes masked off, route_writes() leaves no targets, so each byte has to
    // be tested against the mask by its own offset.
    if (chained() && map_mask_ != 0x0F) {
        for (size_t i = 0; i < count; ++i)
            store(static_cast<uint16_t>(offset + i), value);
        return;
    }
    for (unsigned t = 0; t < target_count_; ++t) {
        uint8_t* const bank = banks_[targets_[t]].data();
        for_each_piece(offset, count, [&](uint16_t at, size_t, size_t chunk) {
            std::memset(bank + at, value, chunk);
            if (record_) fill_epoch(&(*record_)[targets_[t]][at], chunk, epochs_.now());
        });
    }
}

void GraphicsMemory::route_writes() {
    target_count_ = 0;
    if (chained()) {
        // Chained with every plane enabled, bank 0 is the whole window; with fewer, bytes are
        // stored one by one.
        if (map_mask_ == 0x0F) targets_[target_count_++] = 0;
    } else {
        // Has to precede the choice of targets, since it changes bank_of_.
        separate_masked_planes();
        for (uint8_t p = 0; p < kPlaneCount; ++p) {
            // Taking only planes that own their bank lists a shared bank once: with all four
            // planes in bank 0 and mask 0Fh, the one target is bank 0 and a run is a single copy.
            if (masked(map_mask_, p) && bank_of_[p] == p) targets_[target_count_++] = p;
        }
    }
    run_bank_ = target_count_ == 1 ? targets_[0] : kNoBank;
}

// Relies on every bank in use being owned by the plane of the same number. With all planes in bank
// 0 and mask 02h, plane 1 moves and bank_of_ becomes {0, 1, 0, 0}; with mask 01h, planes 1 to 3
// move together and it becomes {0, 1, 1, 1}.
void GraphicsMemory::separate_masked_planes() {
    for (uint8_t owner = 0; owner < kPlaneCount; ++owner) {
        if (bank_of_[owner] != owner) continue;
        // The planes of this bank on the other side of the mask move to a copy in the bank of
        // the first of them, which no plane uses.
        uint8_t moved_to = kNoBank;
        for (uint8_t p = 0; p < kPlaneCount; ++p) {
            if (p == owner || bank_of_[p] != owner) continue;
            if (masked(map_mask_, p) == masked(map_mask_, owner)) continue;
            if (moved_to == kNoBank) {
                moved_to = p;
                copy_bank(p, owner);
            }
            bank_of_[p] = moved_to;
        }
    }
}

// The copies need the old bank_of_, so it is reset only after the loop. An owner's bank is never
// overwritten here, so the sources stay intact.
void GraphicsMemory::separate_all_planes() {
    for (uint8_t p = 0; p < kPlaneCount; ++p) {
        if (bank_of_[p] != p) copy_bank(p, bank_of_[p]);
    }
    bank_of_ = {0, 1, 2, 3};
}

// Expects bank_of_ to be the identity on entry, so that bank p really holds plane p when compared.
// Four cleared planes end as {0, 0, 0, 0}.
void GraphicsMemory::share_identical_planes() {
    for (uint8_t p = 1; p < kPlaneCount; ++p) {
        for (uint8_t q = 0; q < p; ++q) {
            // Recorded, a shared bank must share its stamps too.
            if (bank_of_[q] == q &&
                std::memcmp(banks_[q].data(), banks_[p].data(), kPlaneSize) == 0 &&
                (!record_ || (*record_)[q] == (*record_)[p])) {
                bank_of_[p] = q;
                break;
            }
        }
    }
}

WriteStamp GraphicsMemory::written_at(unsigned plane, uint16_t offset) const {
    if (!record_) return {};
    const unsigned k = offset & 3u;
    const unsigned block = offset & ~3u;
    // Same lookup as plane_byte(): chained, plane 2 at offset 5 has k = 1 and block = 4, so its
    // stamp is in bank 1 at index 6.
    return epochs_.stamp(chained() ? (*record_)[k][block + plane]
                                   : (*record_)[bank_of_[plane]][block + k]);
}

void GraphicsMemory::record_writes(bool on, WriteTagSource tag) {
    if (!on) {
        record_.reset();
        epochs_.stop();
        return;
    }
    if (!record_) record_ = std::make_unique<RecordBanks>();
    // Also clears a record that was already running, so starting again forgets the earlier stamps.
    for (auto& bank : *record_)
        bank.fill(0);
    epochs_.start(tag);
}

void GraphicsMemory::copy_bank(uint8_t to, uint8_t from) {
    banks_[to] = banks_[from];
    if (record_) (*record_)[to] = (*record_)[from];
}

// The count must not exceed kPlaneSize, the length of a bank.
void GraphicsMemory::copy_screen(uint8_t* target, size_t count) const {
    if (chained()) {
        std::memcpy(target, banks_[0].data(), count);
        return;
    }
    const uint8_t* const planes[kPlaneCount] = {
        banks_[bank_of_[0]].data(), banks_[bank_of_[1]].data(), banks_[bank_of_[2]].data(),
        banks_[bank_of_[3]].data()};
    for (size_t a = 0; a < count; ++a)
        target[a] = planes[a & 3u][a & ~size_t{3}];
}

// The swap is its own inverse, so it serves both directions of the chain change. Going to chained,
// plane 2 offset 4 moves from bank 2 index 4 to bank 0 index 6, which is window byte 6.
void GraphicsMemory::transpose_blocks() {
    // The record is transposed apart from the data, because a block of zero bytes can still carry
    // differing stamps and must not be skipped there.
    if (record_) transpose_record();
    for (size_t block = 0; block < kPlaneSize; block += 4) {
        // Cleared screens are the common case: a block of zeros is its own transpose.
        uint32_t any = 0;
        for (const auto& bank : banks_) {
            uint32_t word;
            std::memcpy(&word, &bank[block], sizeof word);
            any |= word;
        }
        if (any == 0) continue;
        for (unsigned r = 0; r < kPlaneCount; ++r) {
            // Starting above the diagonal swaps each pair once; a full loop would swap it back.
            for (unsigned c = r + 1; c < kPlaneCount; ++c)
                std::swap(banks_[r][block + c], banks_[c][block + r]);
        }
    }
}

void GraphicsMemory::transpose_record() {
    RecordBanks& record = *record_;
    for (size_t block = 0; block < kPlaneSize; block += 4) {
        for (unsigned r = 0; r < kPlaneCount; ++r) {
            for (unsigned c = r + 1; c < kPlaneCount; ++c)
                std::swap(record[r][block + c], record[c][block + r]);
        }
    }
}

void GraphicsMemory::write_sequencer_data(uint8_t value) {
    if (sequencer_index_ == kSequencerMapMask) map_mask_ = value & 0x0F;
    if (sequencer_index_ == kSequencerMemoryMode) {
        const bool was_chained = chained();
        memory_mode_ = value;
        // Transposing treats bank p as plane p, so shared planes are separated before it and
        // identical ones joined only after it.
        if (chained() && !was_chained) {
            separate_all_planes();
            transpose_blocks();
        } else if (!chained() && was_chained) {
            transpose_blocks();
            share_identical_planes();
        }
    }
    route_writes();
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
    if (record_) {
        // The clear counts as a write at the current stamp, unlike the zeros of a newly started
        // record.
        const uint16_t cleared = epochs_.now();
        for (auto& bank : *record_)
            bank.fill(cleared);
    }
    // The mapping can be set without copying or transposing, as all banks now hold the same bytes
    // and stamps.
    bank_of_ = {0, 1, 2, 3};
    map_mask_ = 0x0F;
    memory_mode_ = 0x0E;
    route_writes();
}

}  // namespace retrace
