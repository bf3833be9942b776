// The rotation's sine table: truncated 255·sine, the one exception, the cosine overlap.
#include "data/sine_table.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace retrace {
namespace {

// Pins a table of 255 · sine at 256 steps to the turn, by samples, against std::sin, and in the 64
// entries that follow the full turn.
TEST(SineTableTest, SampleEntries) {
    struct Sample {
        size_t index;
        int16_t value;
    };
    for (const Sample& s :
         {Sample{0, 0}, Sample{1, 6}, Sample{2, 12}, Sample{4, 24}, Sample{32, 180},
          Sample{64, 255}, Sample{128, 0}, Sample{160, -180}, Sample{189, -254}, Sample{190, -254},
          Sample{191, -254}, Sample{192, -254}, Sample{193, -254}, Sample{194, -254},
          Sample{195, -254}, Sample{256, 0}}) {
        EXPECT_EQ(sine_table[s.index], s.value) << "entry " << s.index;
    }
}

TEST(SineTableTest, EveryEntryButTheExceptionIsTheLibrarySineTruncatedTowardZero) {
    for (size_t i = 0; i < kSineTableSize; ++i) {
        // Three quarters of a turn: the sine is -1, yet the table holds -254, as the samples above
        // require.
        if (i == 192) continue;
        const double exact = 255.0 * std::sin(2.0 * kPi * static_cast<double>(i) / 256.0);
        // Truncation matters below zero: entry 160 is about -180.3 and gives -180, where rounding
        // down would give -181.
        EXPECT_EQ(sine_table[i], static_cast<int16_t>(std::trunc(exact))) << "entry " << i;
    }
}

TEST(SineTableTest, TheLastQuarterRepeatsTheFirstSoCosinesNeedNoWrap) {
    // A cosine is read 64 entries on, so angle 255 reaches entry 319.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(sine_table[256 + i], sine_table[i]) << "entry " << i;
}

}  // namespace
}  // namespace retrace
