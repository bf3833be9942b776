// The adapter's timing, derived from the dot clock and the totals, against the real figures.
#include "platform/adapter_timing.hpp"

#include <gtest/gtest.h>

namespace retrace {
namespace {

// The figures of the real adapter: 70.0863 Hz, one frame 14.268 ms.
TEST(AdapterTiming, TheFrameIsTheDotClockOverTheFramesDots) {
    EXPECT_EQ(kFrameTicks, 1796u);
    EXPECT_EQ(kTicksPerSecond, 125875u);
    EXPECT_EQ(uint64_t{kFrameTicks} * kDotClockHertz, uint64_t{kTicksPerSecond} * kDotsPerFrame)
        << "the time base is the frame's length exactly";
    EXPECT_NEAR(kRetracesPerSecond, 70.0863, 0.0001);
    EXPECT_NEAR(1000.0 * kFrameTicks / kTicksPerSecond, 14.268, 0.001);
}

}  // namespace
}  // namespace retrace
