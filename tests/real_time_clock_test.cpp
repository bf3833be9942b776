// The real-time retrace grid and the pacer built on it: exact period, no catch-up.
#include "host/window/real_time_clock.hpp"

#include <gtest/gtest.h>

#include "host/window/retrace_pacer.hpp"

namespace retrace {
namespace {

constexpr Nanoseconds kOrigin = 5'000'000'000;

TEST(RetraceGridTest, PointsFollowTheDotClockExactlyWithoutDrift) {
    const RetraceGrid grid(kOrigin, kVgaRetracePeriod);
    EXPECT_EQ(grid.point(0), kOrigin);
    // 1007 retraces are exactly 14.368 s; a whole run of 4,558 is 65.034 s to the nanosecond.
    EXPECT_EQ(grid.point(1007) - kOrigin, 14'368'000'000);
    EXPECT_EQ(grid.point(4558) - kOrigin, 4558 * 14'368'000'000 / 1007);
    // After a week of retraces the grid is still the exact fraction, rounded down.
    const int64_t week = 7 * 24 * 3600 * 70;
    EXPECT_EQ(grid.point(week * 1007) - kOrigin, week * 14'368'000'000);
    for (int64_t k = 0; k < 3000; ++k) {
        const Nanoseconds step = grid.point(k + 1) - grid.point(k);
        ASSERT_TRUE(step == 14'268'123 || step == 14'268'124) << k;
    }
}

TEST(RetraceGridTest, NextRetraceIsTheFirstPointStrictlyAfterNow) {
    const RetraceGrid grid(kOrigin, kVgaRetracePeriod);
    struct Case {
        const char* name;
        Nanoseconds now;
        Nanoseconds next;
    };
    const Case cases[] = {
        {"before the origin", kOrigin - 1'000'000, grid.point(0)},
        {"at the origin", kOrigin, grid.point(1)},
        {"just after a point", grid.point(3) + 1, grid.point(4)},
        {"exactly on a point", grid.point(7), grid.point(8)},
        {"just before a point", grid.point(9) - 1, grid.point(9)},
        // A stall of five and a half frames: the missed retraces are gone, not caught up.
        {"after a stall", grid.point(10) + 5 * 14'268'123 + 7'000'000, grid.point(16)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.next_after(c.now), c.next) << c.name;
}

TEST(RetraceGridTest, OtherRatesKeepTheirExactFraction) {
    const RetraceGrid grid(0, period_of_rate(60));
    EXPECT_EQ(grid.point(60), 1'000'000'000);
    EXPECT_EQ(grid.point(1), 16'666'666);
    EXPECT_EQ(grid.next_after(16'666'666), 33'333'333);
}

TEST(RetracePacerTest, VgaPacingStartsTheGridAtTheFirstRetraceAndSkipsMissedOnes) {
    RetracePacer pacer(RefreshPacing::kVga, 60);
    EXPECT_FALSE(pacer.presents_every_frame());
    const RetraceGrid grid(kOrigin, kVgaRetracePeriod);
    EXPECT_EQ(pacer.deadline(kOrigin), grid.point(1));
    EXPECT_EQ(pacer.deadline(grid.point(1) + 2'000'000), grid.point(2));
    EXPECT_EQ(pacer.deadline(grid.point(2) + 40'000'000), grid.point(5));
}

TEST(RetracePacerTest, DisplayPacingTrustsVsyncUntilPresentsStopWaiting) {
    const Nanoseconds frame = 16'666'667;
    RetracePacer working(RefreshPacing::kDisplay, 60);
    // A driver that queues frames returns at once a few times, then waits for vsync.
    Nanoseconds now = kOrigin;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(working.deadline(now), now) << "vsync is the wait";
        now += (i % 20 < 5) ? 100'000 : frame;
        working.presented(now);
    }
    EXPECT_TRUE(working.presents_every_frame());

    RetracePacer broken(RefreshPacing::kDisplay, 60);
    now = kOrigin;
    broken.presented(now);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(broken.presents_every_frame()) << i;
        now += 300'000;
        broken.presented(now);
    }
    EXPECT_FALSE(broken.presents_every_frame());
    const Nanoseconds first = broken.deadline(now);
    EXPECT_EQ(first - now, 16'666'666) << "a grid at the display's 60 Hz";
    EXPECT_EQ(broken.deadline(first) - first, 16'666'667);
}

TEST(RetracePacerTest, UnknownDisplayRateFallsBackToSixtyHertz) {
    RetracePacer pacer(RefreshPacing::kDisplay, 0);
    Nanoseconds now = kOrigin;
    for (int i = 0; i < 9; ++i)
        pacer.presented(now += 1000);
    EXPECT_EQ(pacer.deadline(now) - now, 16'666'666);
}

TEST(MonotonicClockTest, SleepUntilReturnsNoEarlierThanTheDeadline) {
    const Nanoseconds start = monotonic_now();
    const Nanoseconds deadline = start + 3'000'000;
    sleep_until(deadline);
    EXPECT_GE(monotonic_now(), deadline);
    sleep_until(start);  // passed already: returns at once
    EXPECT_LT(monotonic_now() - deadline, 1'000'000'000);
}

}  // namespace
}  // namespace retrace
