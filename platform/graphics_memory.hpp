// The four 64 KiB planes behind the A000h window and the sequencer registers that route CPU writes.
//
// Port 3C4h selects a sequencer register, 3C5h writes it. Register 2 (map mask) picks the
// planes a write reaches; register 4 (memory mode) bit 3 chains the planes: chained, window
// byte A lives in plane A mod 4 at offset A - (A mod 4); unchained, offset o of every masked plane.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/write_stamp.hpp"

namespace retrace {

inline constexpr size_t kPlaneSize = 0x10000;
inline constexpr size_t kPlaneCount = 4;

// The planes are kept in four banks of 64 KiB, laid out for the addressing in force so that a
// run of window bytes is one copy. Plane p, offset o = 4g + k sits in the 4x4 block g of the
// banks: chained at bank k, index 4g + p, so that bank 0 is the window (and the screen) byte
// for byte; unchained at bank p, index o, so that bank p is plane p. Changing the chain bit
// transposes every block.
//
// Unchained, planes that hold the same bytes share one bank: a write masked to all of them is
// stored once. A plane gets a bank of its own again when a write reaches it without the others.
//
// While asked, a record beside the banks, laid out as they are, keeps the stamp (the frame that
// first shows it, and the host's tag) of the last write to every byte; off, it is not even
// allocated.
class GraphicsMemory {
  public:
    // Inline: the effects write single pixels through here.
    void write(uint16_t offset, uint8_t value) {
        ++bytes_written_;
        store(offset, value);
    }
    // Unchained reads would follow the read map select register, which nothing here uses:
    // it is 0 after a mode set, so plane 0 answers.
    uint8_t read(uint16_t offset) const { return banks_[bank_of_[0]][offset]; }
    // A run of ascending byte writes ("rep movsb"); offsets wrap within the 64 KiB window.
    // Inline: the fire and the rotation store short runs by the hundred every frame.
    void write_run(uint16_t offset, const uint8_t* source, size_t count) {
        bytes_written_ += count;
        if (run_bank_ != kNoBank && count <= kPlaneSize - offset) {
            std::memcpy(&banks_[run_bank_][offset], source, count);
            if (record_) fill_epoch(&(*record_)[run_bank_][offset], count, epochs_.now());
            return;
        }
        write_run_in_pieces(offset, source, count);
    }
    // A run of writes of one value ("rep stosb").
    void fill(uint16_t offset, uint8_t value, size_t count);

    void write_sequencer_index(uint8_t index) { sequencer_index_ = index; }
    void write_sequencer_data(uint8_t value);
    uint8_t read_sequencer_data() const;

    // What the mode 13h set relies on: planes cleared, chained, every plane enabled.
    void reset_for_mode_13h();

    bool chained() const { return (memory_mode_ & kChain4) != 0; }
    uint8_t map_mask() const { return map_mask_; }
    uint8_t memory_mode() const { return memory_mode_; }
    // Byte `offset` of plane `plane`, wherever the layout in force keeps it. Inline: the memory
    // view reads every byte of every plane each frame it is shown.
    uint8_t plane_byte(unsigned plane, uint16_t offset) const {
        const unsigned k = offset & 3u;
        const unsigned block = offset & ~3u;
        return chained() ? banks_[k][block + plane] : banks_[bank_of_[plane]][block + k];
    }
    // The first `count` screen bytes as the adapter shows them: byte A is plane A mod 4 at
    // offset A - (A mod 4), chained or not.
    void copy_screen(uint8_t* target, size_t count) const;
    // Every byte the program has written through the window, runs and fills included.
    uint64_t bytes_written() const { return bytes_written_; }

    // Starts (every stamp 0: not written since) or stops the record of writes; `tag` is read
    // at each write while it is kept.
    void record_writes(bool on, WriteTagSource tag);
    // The frame that writes from now on are first shown by.
    void set_write_frame(uint32_t frame) { epochs_.set_frame(frame); }
    void set_write_tag(WriteTagSource tag) { epochs_.set_tag(tag); }
    // The last write to byte `offset` of plane `plane`; all 0 without a record.
    WriteStamp written_at(unsigned plane, uint16_t offset) const;

  private:
    static constexpr uint8_t kChain4 = 0x08;
    static constexpr uint8_t kNoBank = 0xFF;
    using Banks = std::array<std::array<uint8_t, kPlaneSize>, kPlaneCount>;
    using RecordBanks = std::array<std::array<uint16_t, kPlaneSize>, kPlaneCount>;

    void store(uint16_t offset, uint8_t value) {
        if (chained()) {
            if (map_mask_ & (1u << (offset & 3u))) {
                banks_[0][offset] = value;
                if (record_) (*record_)[0][offset] = epochs_.now();
            }
            return;
        }
        // The mask keeps the compiler sure that a bank number is in range.
        for (unsigned t = 0; t < target_count_; ++t) {
            banks_[targets_[t] & 3u][offset] = value;
            if (record_) (*record_)[targets_[t] & 3u][offset] = epochs_.now();
        }
    }
    void write_run_in_pieces(uint16_t offset, const uint8_t* source, size_t count);
    // Recomputes where writes go after the map mask or the addressing changed.
    void route_writes();
    // Unchained: gives the masked planes banks that no unmasked plane shares.
    void separate_masked_planes();
    // Unchained: every plane back in its own bank.
    void separate_all_planes();
    void share_identical_planes();
    void transpose_blocks();
    void transpose_record();
    // Bank `to` becomes a copy of bank `from`, its record with it.
    void copy_bank(uint8_t to, uint8_t from);

    Banks banks_{};
    std::unique_ptr<RecordBanks> record_;
    WriteEpochs epochs_;
    // The bank that holds plane p; always p while chained.
    std::array<uint8_t, kPlaneCount> bank_of_{0, 1, 2, 3};
    // The banks an unchained write stores to, and the one bank a run is copied into when there
    // is exactly one (chained with every plane enabled: bank 0).
    std::array<uint8_t, kPlaneCount> targets_{};
    uint8_t target_count_ = 1;
    uint8_t run_bank_ = 0;
    uint64_t bytes_written_ = 0;
    uint8_t sequencer_index_ = 0;
    uint8_t map_mask_ = 0x0F;
    uint8_t memory_mode_ = 0x0E;
};

}  // namespace retrace
