// The trail's rule-given data: the two motion tables and the two wrapping palettes.
#include <gtest/gtest.h>

#include <cmath>

#include "data/compile_time_math.hpp"
#include "data/motion_tables.hpp"
#include "data/trail_palettes.hpp"
#include "primitives/palette.hpp"
#include "screen_checks.hpp"

namespace retrace {
namespace {

// Checks the constant tables against hand-written values and against the cosine that defines them,
// then follows the palettes through set_palette into the DAC. The motion tables are tested entry
// by entry without a machine. The palettes are tested twice: as stored, where components exceed
// 63, and as the DAC holds them, cut to 6 bits.
TEST(MotionTableTest, FirstEntriesAndTheRepeatedLastEntry) {
    const std::array<uint8_t, 8> expected_slow_start = {150, 150, 150, 149, 149, 148, 148, 147};
    const std::array<uint8_t, 8> expected_fast_start = {150, 135, 100, 64, 50, 65, 101, 136};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(motion_slow[i], expected_slow_start[i]) << i;
        EXPECT_EQ(motion_fast[i], expected_fast_start[i]) << i;
    }
    EXPECT_EQ(motion_slow[255], 150);
    EXPECT_EQ(motion_fast[255], 150);
}

TEST(MotionTableTest, EveryEntryIsTheRoundedCosineOverAPeriodOf255) {
    struct Table {
        const char* name;
        const MotionTable& table;
        // Full turns over the span from entry 0 to entry 255, despite the name: the formula
        // divides by 255.
        double turns_per_entry;
    };
    for (const Table& t :
         {Table{"motion_slow", motion_slow, 2.0}, Table{"motion_fast", motion_fast, 32.0}}) {
        for (int i = 0; i < 256; ++i) {
            // For motion_fast entry 4 the angle is 128/255 of a turn, just past half, so the
            // cosine is almost -1 and the entry rounds to 50. Entry 255 completes a whole number
            // of turns and repeats the 150 of entry 0.
            const double value = 100.0 + 50.0 * std::cos(2.0 * kPi * t.turns_per_entry * i / 255.0);
            ASSERT_EQ(t.table[static_cast<size_t>(i)], std::lround(value))
                << t.name << " entry " << i;
            ASSERT_GE(t.table[static_cast<size_t>(i)], 50) << t.name << " entry " << i;
            ASSERT_LE(t.table[static_cast<size_t>(i)], 150) << t.name << " entry " << i;
        }
    }
}

TEST(TrailPaletteTest, ComponentsAreStoredUnwrapped) {
    // Stored 127, 85 and 127 reach the DAC as 63, 21 and 63 once the upper bits are dropped.
    EXPECT_EQ(trail_palette_1[3 * 255], 127);
    EXPECT_EQ(trail_palette_1[3 * 255 + 1], 85);
    EXPECT_EQ(trail_palette_1[3 * 255 + 2], 127);
    EXPECT_EQ(trail_palette_2[3 * 255], 127);
    EXPECT_EQ(trail_palette_2[3 * 255 + 1], 85);
    EXPECT_EQ(trail_palette_2[3 * 255 + 2], 255);
}

// What the adapter shows after the load: the low 6 bits make the ramps fall back to 0.
TEST(TrailPaletteTest, ColoursShownWrapAtTheRampEdges) {
    struct Case {
        const char* palette_name;
        const Palette& palette;
        int index;
        std::array<uint8_t, 3> shown;
    };
    // Most cases sit on either side of a wrap. In trail_palette_1 green reaches 63 at index 191
    // and 64 at 192, which shows as 0, while red goes on from 31 to 32.
    const Case cases[] = {
        {"trail_palette_1", trail_palette_1, 0, {0, 0, 0}},
        {"trail_palette_1", trail_palette_1, 127, {63, 42, 63}},
        {"trail_palette_1", trail_palette_1, 128, {0, 42, 0}},
        {"trail_palette_1", trail_palette_1, 191, {31, 63, 31}},
        {"trail_palette_1", trail_palette_1, 192, {32, 0, 32}},
        {"trail_palette_2", trail_palette_2, 0, {0, 0, 0}},
        {"trail_palette_2", trail_palette_2, 63, {31, 21, 63}},
        {"trail_palette_2", trail_palette_2, 64, {32, 21, 0}},
        {"trail_palette_2", trail_palette_2, 128, {0, 42, 0}},
        {"trail_palette_2", trail_palette_2, 255, {63, 21, 63}},
    };
    for (const Case& c : cases) {
        // A new machine for each case, so no colours of an earlier palette can satisfy the check.
        testing::GraphicsMachine machine;
        set_palette(machine.pc(), c.palette);
        const auto& dac = machine.pc().dac().entries();
        const auto entry = static_cast<size_t>(3 * c.index);
        EXPECT_EQ((std::array<uint8_t, 3>{dac[entry], dac[entry + 1], dac[entry + 2]}), c.shown)
            << c.palette_name << " index " << c.index;
    }
}

}  // namespace
}  // namespace retrace
