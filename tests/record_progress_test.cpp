// The recording's progress line: bar, count, percent, rate and time left.
#include "host/record/record_progress.hpp"

#include <gtest/gtest.h>

#include "driver/scene_table.hpp"

namespace retrace {
namespace {

TEST(RecordProgressTest, LineShowsBarCountPercentRateAndTimeLeft) {
    struct Case {
        uint32_t frames;
        double seconds;
        const char* line;
    };
    const Case cases[] = {
        {0, 0.0, "[------------------------------] frame 0 of 4558   0%    0 fps -:-- left"},
        {100, 1.0, "[------------------------------] frame 100 of 4558   2%  100 fps 0:45 left"},
        {2279, 10.0, "[###############---------------] frame 2279 of 4558  50%  228 fps 0:10 left"},
        {10, 10.0, "[------------------------------] frame 10 of 4558   0%    1 fps 75:48 left"},
        {4558, 20.0, "[##############################] frame 4558 of 4558 100%  228 fps 0:00 left"},
        {5000, 20.0, "[##############################] frame 5000 of 4558 100%  250 fps 0:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress_line(c.frames, kFramesOfWholeRun, c.seconds), c.line);
}

}  // namespace
}  // namespace retrace
