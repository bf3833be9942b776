// The fire's generator and its update: shift and cool, the seed row, the upward averaging.
#include <bit>
#include <cstring>

#include "effects/fire.hpp"
#include "platform/services.hpp"
#include "primitives/wide_vectors.hpp"

namespace retrace {
namespace {

// A group of four cells is one 32-bit number with its first cell in the low byte.
static_assert(std::endian::native == std::endian::little);

constexpr size_t kGroupsPerRow = kFireColumns / 4;
constexpr uint32_t kOneFromEachCell = 0x01010101;

constexpr uint16_t kSeedRange = 255;
constexpr uint16_t kSeedMinimum = 136;

constexpr size_t kAveragedRows = 98;
// Below and to both sides, three rows deep; the cell straight three rows down is left out.
constexpr size_t kAveragedNeighbours[] = {160, 319, 320, 321, 478, 479, 481, 482};

// The whole group loses 0x01010101: a cold cell wraps to 255 and borrows from the next one.
constexpr uint32_t cooled(uint32_t group) {
    return group == 0 ? 0 : group - kOneFromEachCell;
}

}  // namespace

void seed_random(VirtualPc& pc, FireState& fire) {
    Registers time{.ax = service(kDosGetTime)};
    pc.int21(time);
    fire.random_state = static_cast<uint32_t>(time.dx) << 16 | time.cx;
}

RETRACE_WIDE_VECTORS void shift_and_cool(FireBuffer& buffer) {
    uint8_t* cells = buffer.data();
    for (size_t row = 1; row < kFireRows; ++row) {
        uint32_t groups[kGroupsPerRow];
        std::memcpy(groups, cells + row * kFireColumns, kFireColumns);
        for (uint32_t& group : groups)
            group = cooled(group);
        std::memcpy(cells + (row - 1) * kFireColumns, groups, kFireColumns);
    }
}

void refill_seed_row(FireState& fire) {
    uint8_t* seed = fire.buffer.data() + kFireSeedRow * kFireColumns;
    // Values below the minimum are drawn again, not raised to it. Every draw is stored and only
    // one at or above the minimum moves on to the next cell: about half the draws fail, and a
    // branch on each would be mispredicted as often.
    size_t column = 0;
    while (column < kFireColumns) {
        const uint16_t heat = next_random(fire, kSeedRange);
        seed[column] = static_cast<uint8_t>(heat);
        column += heat >= kSeedMinimum ? 1 : 0;
    }
}

RETRACE_WIDE_VECTORS void average_upwards(FireBuffer& buffer) {
    // Every cell read lies at least a row below the cell written, so the pass reads only cells
    // it has not written yet, and whole rows can be worked at once.
    uint8_t* cells = buffer.data();
    for (size_t row = 0; row < kAveragedRows; ++row) {
        uint8_t* target = cells + row * kFireColumns;
        for (size_t column = 0; column < kFireColumns; ++column) {
            // Eight cells of at most 255 fit 16 bits: narrow sums let the columns go in parallel.
            uint16_t sum = 0;
            for (const size_t offset : kAveragedNeighbours)
                sum = static_cast<uint16_t>(sum + target[column + offset]);
            target[column] = static_cast<uint8_t>(sum >> 3);
        }
    }
}

void fire_step(FireState& fire) {
    shift_and_cool(fire.buffer);
    refill_seed_row(fire);
    average_upwards(fire.buffer);
}

}  // namespace retrace
