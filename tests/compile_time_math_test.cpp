// The compile-time sine agrees with the library's and is exact at the quarter turns.
#include "data/compile_time_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace retrace {
namespace {

// Compares the sine and cosine of k/n of a turn with the library's, then pins exact values and the
// integer rounding helpers. Taking k from -n to 2n covers negative angles and angles past a whole
// turn. 255 is not divisible by four, so its quarter turns fall between steps.
TEST(CompileTimeMathTest, SineMatchesTheLibraryOverWholeTurns) {
    for (long n : {255L, 256L, 1020L}) {
        for (long k = -n; k <= 2 * n; ++k) {
            ASSERT_NEAR(sine_of_turn(k, n),
                        std::sin(2.0 * kPi * static_cast<double>(k) / static_cast<double>(n)),
                        1e-12)
                << k << "/" << n;
            ASSERT_NEAR(cosine_of_turn(k, n),
                        std::cos(2.0 * kPi * static_cast<double>(k) / static_cast<double>(n)),
                        1e-12)
                << k << "/" << n;
        }
    }
}

TEST(CompileTimeMathTest, QuarterTurnsAreExact) {
    // These fail the build, not the run, and so also prove that the functions work in constant
    // expressions.
    static_assert(sine_of_turn(128, 256) == 0.0);
    static_assert(sine_of_turn(64, 256) == 1.0);
    static_assert(sine_of_turn(192, 256) == -1.0);
    static_assert(cosine_of_turn(0, 255) == 1.0);
    EXPECT_EQ(sine_of_turn(256 + 128, 256), 0.0);
}

TEST(CompileTimeMathTest, FloorAndRoundGoTowardsTheRightIntegers) {
    // Truncation would give 0 here; the floor goes down to -1.
    EXPECT_EQ(floor_to_long(-0.5), -1);
    EXPECT_EQ(floor_to_long(2.0), 2);
    EXPECT_EQ(floor_to_long(2.99), 2);
    EXPECT_EQ(round_to_long(2.5), 3);
    EXPECT_EQ(round_to_long(-2.4), -2);
    EXPECT_EQ(round_to_long(149.6), 150);
}

}  // namespace
}  // namespace retrace
