// The fire's generator and update, against a plain cell-by-cell reference computed from copies.
#include <gtest/gtest.h>

#include <random>

#include "effects/fire.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

// Checks the fire's random numbers and its three buffer passes against slow versions that spell
// each rule out byte by byte. Both sides start from the same buffer and generator state, and whole
// buffers are compared, so a stray write fails as well as a wrong value. Other tests use values
// worked out by hand. The order of the passes matters: shift and cool, then fresh seeds, then
// averaging, as the many-frame test replays them.
constexpr size_t kColumns = kFireColumns;

uint8_t& cell(FireBuffer& buffer, size_t row, size_t column) {
    return buffer[row * kColumns + column];
}

// The rule as written: four bytes read as one number, first cell lowest, 128·s + s, a copy
// of the buffer for the averaging.
uint16_t reference_next_random(uint32_t& state, uint16_t n) {
    // The rule relies on unsigned arithmetic wrapping at 32 bits. From state 0 the new state is
    // 0x361962E9; its upper half, 0x3619, is 13849, and 13849 % 255 is 79. n must not be 0.
    state = 128 * state + state + 0x361962E9u;
    return static_cast<uint16_t>((state >> 16) % n);
}

void reference_shift_and_cool(FireBuffer& b) {
    // Each group is read one row below where it is written, so working towards higher indices
    // reads a row before overwriting it. The last row has nothing below it and stays as it was.
    for (size_t to = 0; to + kColumns < b.size(); to += 4) {
        const size_t from = to + kColumns;
        uint32_t group = b[from] | b[from + 1] << 8 | b[from + 2] << 16 |
                         static_cast<uint32_t>(b[from + 3]) << 24;
        // A borrow runs into the next cell of the group: {0, 5, 0, 0} is 0x00000500 and becomes
        // 0xFEFF03FF, that is {255, 3, 255, 254}. Without the zero test a cold group would turn
        // into {255, 254, 254, 254}.
        if (group != 0) group -= 0x01010101u;
        for (size_t i = 0; i < 4; ++i)
            b[to + i] = static_cast<uint8_t>(group >> (8 * i));
    }
}

void reference_seed_row(FireBuffer& b, uint32_t& state) {
    for (size_t column = 0; column < kColumns; ++column) {
        uint16_t heat = 0;
        // Draws lie in 0 to 254; those under 136 are thrown away but still move the state on, so
        // the number of draws per row varies.
        while ((heat = reference_next_random(state, 255)) < 136) {
        }
        cell(b, kFireSeedRow, column) = static_cast<uint8_t>(heat);
    }
}

void reference_average(FireBuffer& b) {
    const FireBuffer before = b;
    for (size_t p = 0; p < 98 * kColumns; ++p) {
        // Takes the cell one row down, three cells two rows down and four cells three rows down,
        // leaving out the middle one at 480. Near the row ends the offsets wrap into a
        // neighbouring row. The sum, at most 8 · 255 = 2040, is divided by 8, rounding down.
        const unsigned sum = before[p + 160] + before[p + 319] + before[p + 320] + before[p + 321] +
                             before[p + 478] + before[p + 479] + before[p + 481] + before[p + 482];
        b[p] = static_cast<uint8_t>(sum >> 3);
    }
}

// Buffers that reach every branch: any heat, mostly cold, and only 0 and 1 where the borrow
// runs furthest.
struct BufferKind {
    const char* name;
    // How many cells in eight, on average, are forced to 0. The others draw from 0 to top, so
    // "zeros and ones" comes to about three quarters zeros.
    int zero_in_eight;
    int top;
};
constexpr BufferKind kBufferKinds[] = {
    {"any heat", 0, 255}, {"mostly cold", 6, 255}, {"zeros and ones", 4, 1}};

FireBuffer random_buffer(const BufferKind& kind, std::mt19937& random) {
    FireBuffer b{};
    std::uniform_int_distribution<int> eighth(0, 7);
    std::uniform_int_distribution<int> heat(0, kind.top);
    for (uint8_t& c : b)
        c = eighth(random) < kind.zero_in_eight ? 0 : static_cast<uint8_t>(heat(random));
    return b;
}

TEST(FireRandomTest, NextRandomFromStateZero) {
    FireState fire;
    EXPECT_EQ(next_random(fire, 255), 79);
    EXPECT_EQ(fire.random_state, 0x361962E9u);
}

TEST(FireRandomTest, NextRandomFollowsTheRuleForEveryRange) {
    std::mt19937 random(7);
    for (const uint16_t n :
         {uint16_t{1}, uint16_t{2}, uint16_t{255}, uint16_t{1000}, uint16_t{65535}}) {
        FireState fire;
        fire.random_state = static_cast<uint32_t>(random());
        uint32_t expected_state = fire.random_state;
        for (int i = 0; i < 1000; ++i) {
            const uint16_t expected = reference_next_random(expected_state, n);
            ASSERT_EQ(next_random(fire, n), expected) << "n " << n << " call " << i;
            ASSERT_EQ(fire.random_state, expected_state);
        }
    }
}

TEST(FireRandomTest, SeedIsSecondHundredthsHourMinuteFromTheHighByteDown) {
    struct Case {
        DosTime time;
        uint32_t state;
    };
    for (const Case& c : {Case{{9, 5, 30, 25}, 0x1E190905u}, Case{{23, 59, 58, 99}, 0x3A63173Bu},
                          Case{{0, 0, 0, 0}, 0u}}) {
        TestHost host({}, c.time);
        VirtualPc pc(host);
        FireState fire;
        // A state other than 0 beforehand, so the midnight case, whose seed is 0, fails if seeding
        // leaves the state alone.
        fire.random_state = 0xDEADBEEF;
        seed_random(pc, fire);
        EXPECT_EQ(fire.random_state, c.state) << std::hex << c.state;
    }
}

TEST(FireStepTest, ShiftAndCoolSubtractsFromEachGroupAsOneNumber) {
    struct Case {
        std::array<uint8_t, 4> group;
        std::array<uint8_t, 4> cooled;
    };
    constexpr Case kCases[] = {
        {{0, 5, 0, 0}, {255, 3, 255, 254}}, {{10, 0, 7, 7}, {9, 255, 5, 6}},
        {{1, 0, 0, 0}, {0, 255, 254, 254}}, {{1, 1, 1, 1}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // The groups side by side in one row: a borrow that leaked past a group would show next door.
    for (const size_t row : {size_t{1}, size_t{50}, kFireSeedRow}) {
        FireBuffer b{};
        for (size_t g = 0; g < std::size(kCases); ++g) {
            for (size_t i = 0; i < 4; ++i)
                cell(b, row, 4 * g + i) = kCases[g].group[i];
        }
        const FireBuffer before = b;
        shift_and_cool(b);
        for (size_t g = 0; g < std::size(kCases); ++g) {
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(cell(b, row - 1, 4 * g + i), kCases[g].cooled[i])
                    << "row " << row << " group " << g;
            }
        }
        for (size_t column = 4 * std::size(kCases); column < kColumns; ++column) {
            EXPECT_EQ(cell(b, row - 1, column), 0) << "row " << row << " column " << column;
        }
        // Any other source row is itself overwritten from the row below, so only the seed row can
        // be compared with its old contents.
        if (row == kFireSeedRow) {
            EXPECT_TRUE(std::equal(b.end() - kColumns, b.end(), before.end() - kColumns))
                << "the seed row is only read";
        }
    }
}

TEST(FireStepTest, ShiftAndCoolMatchesTheReferenceOnRandomBuffers) {
    std::mt19937 random(11);
    for (const BufferKind& kind : kBufferKinds) {
        FireBuffer b = random_buffer(kind, random);
        FireBuffer expected = b;
        reference_shift_and_cool(expected);
        shift_and_cool(b);
        EXPECT_EQ(b, expected) << kind.name;
    }
}

TEST(FireStepTest, SeedRowDrawsUntilAValueFrom136Up) {
    std::mt19937 random(3);
    uint8_t lowest = 255;
    uint8_t highest = 0;
    for (int trial = 0; trial < 500; ++trial) {
        FireState fire;
        fire.random_state = static_cast<uint32_t>(random());
        uint32_t expected_state = fire.random_state;
        // Zero outside the seed row, so comparing whole buffers also shows that nothing else is
        // written.
        FireBuffer expected{};
        reference_seed_row(expected, expected_state);
        refill_seed_row(fire);
        ASSERT_EQ(fire.buffer, expected) << "trial " << trial;
        ASSERT_EQ(fire.random_state, expected_state) << "every discarded draw advances the state";
        for (size_t column = 0; column < kColumns; ++column) {
            lowest = std::min(lowest, cell(fire.buffer, kFireSeedRow, column));
            highest = std::max(highest, cell(fire.buffer, kFireSeedRow, column));
        }
    }
    // 500 trials fill enough cells to meet both ends of the range; 255 cannot occur, as a
    // remainder of 255 stops at 254.
    EXPECT_EQ(lowest, 136);
    EXPECT_EQ(highest, 254);
}

TEST(FireStepTest, InPlaceAveragingEqualsThePassComputedFromACopy) {
    std::mt19937 random(5);
    for (const BufferKind& kind : kBufferKinds) {
        for (int trial = 0; trial < 5; ++trial) {
            FireBuffer b = random_buffer(kind, random);
            FireBuffer expected = b;
            reference_average(expected);
            // The offsets read all lie ahead of the cell written, so an ascending pass in place
            // never meets a value it has already averaged.
            average_upwards(b);
            ASSERT_EQ(b, expected) << kind.name << " trial " << trial;
        }
    }
}

TEST(FireStepTest, StepsMatchTheReferenceOverManyFrames) {
    std::mt19937 random(13);
    for (const BufferKind& kind : kBufferKinds) {
        FireState fire;
        fire.buffer = random_buffer(kind, random);
        fire.random_state = static_cast<uint32_t>(random());
        FireBuffer expected = fire.buffer;
        uint32_t expected_state = fire.random_state;
        for (int frame = 0; frame < 40; ++frame) {
            reference_shift_and_cool(expected);
            reference_seed_row(expected, expected_state);
            reference_average(expected);
            fire_step(fire);
            ASSERT_EQ(fire.buffer, expected) << kind.name << " frame " << frame;
            ASSERT_EQ(fire.random_state, expected_state);
        }
    }
}

TEST(FireStepTest, FirstStepOnTheColdBufferWarmsOnlyTwoCellsThroughTheRowWrap) {
    TestHost host;
    VirtualPc pc(host);
    FireState fire;
    seed_random(pc, fire);
    fire_step(fire);
    const FireBuffer& b = fire.buffer;
    const unsigned seed_0 = b[kFireSeedRow * kColumns];
    const unsigned seed_1 = b[kFireSeedRow * kColumns + 1];
    for (size_t p = 0; p < kFireSeedRow * kColumns; ++p) {
        unsigned expected = 0;
        // Offset 482 takes column 158 of row 97 to the seed row's first cell; column 159 reaches
        // the first two through 481 and 482. A seed of 136 gives 136 >> 3 = 17. Cells before these
        // read only zeros.
        if (p == 97 * kColumns + 158) expected = seed_0 >> 3;
        if (p == 97 * kColumns + 159) expected = (seed_0 + seed_1) >> 3;
        ASSERT_EQ(b[p], expected) << "row " << p / kColumns << " column " << p % kColumns;
    }
    EXPECT_GT(b[97 * kColumns + 158], 0);
    for (size_t column = 0; column < kColumns; ++column) {
        EXPECT_GE(b[kFireSeedRow * kColumns + column], 136);
        EXPECT_LE(b[kFireSeedRow * kColumns + column], 254);
    }
}

}  // namespace
}  // namespace retrace
