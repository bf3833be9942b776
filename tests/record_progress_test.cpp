// The recording's progress line: bar, count, percent, rate and time left, and the rate it uses.
#include "host/record/record_progress.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/scene_table.hpp"

namespace retrace {
namespace {

TEST(RecordProgressTest, LineShowsBarCountPercentRateAndTimeLeft) {
    struct Case {
        uint32_t frames;
        double rate;
        const char* line;
    };
    const Case cases[] = {
        {0, 0.0, "[------------------------------] frame 0 of 4558   0%    0 fps -:-- left"},
        {100, 100.0, "[------------------------------] frame 100 of 4558   2%  100 fps 0:45 left"},
        {2279, 227.9,
         "[###############---------------] frame 2279 of 4558  50%  228 fps 0:10 left"},
        {10, 1.0, "[------------------------------] frame 10 of 4558   0%    1 fps 75:48 left"},
        {4558, 228.0,
         "[##############################] frame 4558 of 4558 100%  228 fps 0:00 left"},
        {5000, 250.0,
         "[##############################] frame 5000 of 4558 100%  250 fps 0:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress_line(c.frames, kFramesOfWholeRun, c.rate), c.line);
}

// A recording drawn every 0.1 s whose speed per step is `speed(step)` frames a second.
struct Timeline {
    const char* name;
    double (*speed)(int step);
    int steps;
};

// Deterministic jitter of ±25% around 300 frames a second, as scenes of unequal cost give.
double jittery(int step) {
    const uint32_t mixed = static_cast<uint32_t>(step) * 2654435761u;
    return 300.0 * (0.75 + 0.5 * static_cast<double>(mixed >> 16 & 0xFFFF) / 65535.0);
}

TEST(RecordProgressTest, TheTimeLeftOfASteadyRunNeverRisesByMoreThanAThird) {
    const Timeline timelines[] = {
        {"even", [](int) { return 300.0; }, 150},
        {"jittery", jittery, 150},
        // Bursts: a cheap frame-repeating hold, then a costly stretch, over and over.
        {"bursts", [](int step) { return step % 4 == 0 ? 900.0 : 100.0; }, 150},
    };
    for (const Timeline& t : timelines) {
        double total = 0;
        for (int step = 0; step < t.steps; ++step)
            total += t.speed(step) * 0.1;
        RecentRate rate;
        double frames = 0;
        double lowest_so_far = 1e9;
        for (int step = 0; step < t.steps; ++step) {
            frames += t.speed(step) * 0.1;
            const double seconds = (step + 1) * 0.1;
            const double fps = rate.update(seconds, static_cast<uint32_t>(frames));
            if (fps <= 0) continue;
            const double left = (total - frames) / fps;
            EXPECT_LE(left, lowest_so_far * 4 / 3) << t.name << " at " << seconds << " s";
            lowest_so_far = std::min(lowest_so_far, left);
        }
        EXPECT_LT(lowest_so_far, 1.0) << t.name << ": the estimate comes down to the end";
    }
}

TEST(RecordProgressTest, TheRateFollowsTheStretchBeingRecordedNow) {
    RecentRate rate;
    EXPECT_EQ(rate.update(0.1, 30), 0.0) << "too soon to tell";
    double frames = 30;
    double seconds = 0.1;
    // Ten seconds fast, then ten seconds at a quarter of the speed.
    for (int step = 1; step < 100; ++step) {
        seconds += 0.1;
        frames += 60;
        rate.update(seconds, static_cast<uint32_t>(frames));
    }
    EXPECT_NEAR(rate.update(seconds, static_cast<uint32_t>(frames)), 600, 10);
    double fps = 0;
    for (int step = 0; step < 100; ++step) {
        seconds += 0.1;
        frames += 15;
        fps = rate.update(seconds, static_cast<uint32_t>(frames));
    }
    // The average since the start would still say 375.
    EXPECT_NEAR(fps, 150, 5);
}

}  // namespace
}  // namespace retrace
