// The fire: a grid of heat that rises, cools, is refed at the bottom and smoothed every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/virtual_pc.hpp"

namespace retrace {

inline constexpr size_t kFireColumns = 160;
inline constexpr size_t kFireRows = 102;
inline constexpr size_t kFireShownRows = 80;
inline constexpr size_t kFireSeedRow = kFireRows - 1;
inline constexpr uint16_t kFireFrames = 240;

// Row-major heat values; row 0 is the top of the picture, the last row is refed every frame.
using FireBuffer = std::array<uint8_t, kFireColumns * kFireRows>;

struct FireState {
    FireBuffer buffer{};
    uint32_t random_state = 0;
    uint16_t frame_counter = 0;
};

// The generator state from the DOS time of day: second, hundredths, hour, minute.
void seed_random(VirtualPc& pc, FireState& fire);
inline constexpr uint32_t kRandomMultiplier = 129;
inline constexpr uint32_t kRandomAddend = 0x361962E9;

// One step of the generator; the high half of the new state modulo n (n from 1).
// Inline: the seed row draws about 340 of these a frame, and a constant n needs no division.
inline uint16_t next_random(FireState& fire, uint16_t n) {
    fire.random_state = kRandomMultiplier * fire.random_state + kRandomAddend;
    return static_cast<uint16_t>((fire.random_state >> 16) % n);
}

// The three phases of `fire_step`, in their order.
void shift_and_cool(FireBuffer& buffer);
void refill_seed_row(FireState& fire);
void average_upwards(FireBuffer& buffer);
void fire_step(FireState& fire);

// Rows 0..79 into the window, twice through the map mask; needs unchained addressing.
void fire_blit(VirtualPc& pc, const FireBuffer& buffer);
// The whole scene: 240 frames, or fewer when Escape ends it. Leaves the adapter unchained.
void run_fire(VirtualPc& pc, FireState& fire);

}  // namespace retrace
