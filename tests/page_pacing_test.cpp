// The page's pacing against displays of other rates, a hidden tab and slow frames.
#include "host/core/page_pacing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace retrace {
namespace {

struct Played {
    uint32_t shown = 0;
    uint32_t drawn = 0;    // animation frames that showed a new retrace
    uint32_t dropped = 0;  // retraces run but never shown
    uint32_t largest_step = 0;
};

// Animation frames every 1000 / hertz ms from `start_ms` for `seconds`.
void play(PagePacing& pacing, Played& played, double hertz, double start_ms, double seconds) {
    const auto frames = static_cast<int>(seconds * hertz);
    for (int k = 0; k < frames; ++k) {
        const uint32_t due =
            due_retrace(pacing, start_ms + k * 1000.0 / hertz, played.shown, false);
        ASSERT_GE(due, played.shown);
        if (due == played.shown) continue;
        ++played.drawn;
        played.dropped += due - played.shown - 1;
        played.largest_step = std::max(played.largest_step, due - played.shown);
        played.shown = due;
    }
}

uint32_t grid_retraces(double ms) {
    return static_cast<uint32_t>(std::floor(ms * kVgaRetracesPerSecond / 1000));
}

TEST(PagePacing, KeepsTheVgaGridOnEveryDisplayRate) {
    struct Case {
        double hertz;
        bool drops;  // slower than the grid: some retraces are never seen
    };
    for (const Case& c : {Case{60, true}, Case{75, false}, Case{120, false}, Case{144, false}}) {
        SCOPED_TRACE(c.hertz);
        PagePacing pacing;
        Played played;
        play(pacing, played, c.hertz, 1234.5, 10);
        const double last_ms = (static_cast<int>(10 * c.hertz) - 1) * 1000.0 / c.hertz;
        EXPECT_EQ(played.shown, grid_retraces(last_ms));
        EXPECT_EQ(played.drawn + played.dropped, played.shown);
        if (c.drops) {
            EXPECT_EQ(played.drawn, static_cast<uint32_t>(10 * c.hertz) - 1);
            EXPECT_EQ(played.largest_step, 2u);
        } else {
            // Faster than the grid: each retrace is drawn once, a frame in the same grid
            // interval as the last draws nothing new.
            EXPECT_EQ(played.dropped, 0u);
            EXPECT_EQ(played.largest_step, 1u);
            EXPECT_LT(played.drawn, static_cast<uint32_t>(10 * c.hertz));
        }
    }
}

TEST(PagePacing, StartsFromTheRetraceOnScreen) {
    PagePacing pacing;
    EXPECT_EQ(due_retrace(pacing, 500, 2000, false), 2000u);
    EXPECT_EQ(due_retrace(pacing, 510, 2000, false), 2000u);
    EXPECT_EQ(due_retrace(pacing, 515, 2000, false), 2001u);
    EXPECT_EQ(due_retrace(pacing, 600, 2001, false), 2007u);
}

TEST(PagePacing, SlowFrameCatchesUpOnTheGridUpToTheCap) {
    PagePacing pacing;
    Played played;
    play(pacing, played, 60, 0, 1);
    const uint32_t before = played.shown;
    // 100 ms late: the retraces missed are run, the newest drawn, the grid unchanged.
    EXPECT_EQ(due_retrace(pacing, 1100, before, false), grid_retraces(1100));
    // A 2 s stall runs only the capped number, and the grid moves on from there.
    const uint32_t after_slow = grid_retraces(1100);
    const uint32_t capped = due_retrace(pacing, 3100, after_slow, false);
    EXPECT_EQ(capped, after_slow + kMaxCatchUpRetraces);
    EXPECT_EQ(due_retrace(pacing, 3100 + 1000.0 / 60, capped, false), capped + 1);
}

TEST(PagePacing, HiddenTabResumesWhereItStopped) {
    PagePacing pacing;
    Played played;
    play(pacing, played, 60, 0, 1);
    const uint32_t before = played.shown;
    // Two seconds hidden: no animation frames, then the first one back re-bases the clock.
    EXPECT_EQ(due_retrace(pacing, 3000, before, true), before);
    EXPECT_EQ(due_retrace(pacing, 3005, before, false), before);
    Played resumed{.shown = before};
    play(pacing, resumed, 60, 3000 + 1000.0 / 60, 1);
    EXPECT_EQ(resumed.largest_step, 2u);
    EXPECT_NEAR(static_cast<double>(resumed.shown - before), kVgaRetracesPerSecond, 2);
}

}  // namespace
}  // namespace retrace
