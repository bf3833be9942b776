// The fire scene: its frame loop and the copy of the grid into the unchained window.
#include "effects/fire.hpp"

#include "driver/exit_path.hpp"
#include "platform/ports.hpp"
#include "primitives/frame_clock.hpp"

namespace retrace {
namespace {

constexpr uint8_t kUnchainedMemoryMode = 0x06;
constexpr uint8_t kFirstPlanePair = 0x03;
constexpr uint8_t kSecondPlanePair = 0x0C;
// Five copies of a row, 160 bytes apart: each source row covers two and a half screen lines.
constexpr uint16_t kCopies = 5;
constexpr uint16_t kCopyDistance = 160;
constexpr uint16_t kRowDistance = kCopies * kCopyDistance;

void write_sequencer(VirtualPc& pc, uint8_t index, uint8_t value) {
    pc.out16(kSequencerIndex, static_cast<uint16_t>(value << 8 | index));
}

// One pass: every source row at five offsets, 160 apart, in the planes of `planes`.
void blit_pass(VirtualPc& pc, const uint8_t* source, uint8_t planes) {
    write_sequencer(pc, kSequencerMapMask, planes);
    uint16_t destination = 0;
    for (size_t row = 0; row < kFireShownRows; ++row) {
        for (uint16_t copy = 0; copy < kCopies; ++copy) {
            pc.graphics().write_run(static_cast<uint16_t>(destination + copy * kCopyDistance),
                                    source, kFireColumns);
        }
        source += kFireColumns;
        destination = static_cast<uint16_t>(destination + kRowDistance);
    }
}

}  // namespace

void fire_blit(VirtualPc& pc, const FireBuffer& buffer) {
    // Planes 2 and 3 take the grid one cell later: a screen group of four shows two columns.
    blit_pass(pc, buffer.data(), kFirstPlanePair);
    blit_pass(pc, buffer.data() + 1, kSecondPlanePair);
}

void run_fire(VirtualPc& pc, FireState& fire) {
    write_sequencer(pc, kSequencerMemoryMode, kUnchainedMemoryMode);
    seed_random(pc, fire);
    for (;;) {
        fire_step(fire);
        wait_retrace(pc);
        fire_blit(pc, fire.buffer);
        // The count comes first: after the last frame the keyboard is not read.
        if (++fire.frame_counter == kFireFrames) return;
        if (escape_pressed(pc)) return;
    }
}

}  // namespace retrace
