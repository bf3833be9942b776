// The wobble scene inside the whole program: shots of its frames and where Escape is seen.
#include <gtest/gtest.h>

#include "data/data_set.hpp"
#include "screen_checks.hpp"

namespace retrace {
namespace {

using testing::DecodedPng;
using testing::run_retrace;
using testing::run_with_shots;
using testing::shot_colour;

// After the opening (303), the titles (319 each) and trail_1 (450).
constexpr uint32_t kFirstWobbleFrame = 1392;
constexpr uint32_t kLastWobbleFrame = kFirstWobbleFrame + 511;
constexpr uint32_t kLastHoldFrame = kLastWobbleFrame + 59;

const uint8_t* wobble_image() {
    return picture_block_3.data() + 768;
}

// Every row shifted d pixels right, its last d pixels at the start of the next row.
void expect_shifted(const DecodedPng& shot, int d, uint32_t frame) {
    ASSERT_EQ(shot.pixels.size(), kScreenBytes) << "frame " << frame;
    for (int a = d; a < static_cast<int>(kScreenBytes); ++a) {
        ASSERT_EQ(shot.pixels[static_cast<size_t>(a)], wobble_image()[a - d])
            << "frame " << frame << " x " << a % 320 << " y " << a / 320;
    }
}

TEST(WobbleSceneTest, ShotsShowThePictureSwayingFromOffset23To22) {
    const auto run = run_with_shots({kFirstWobbleFrame, kFirstWobbleFrame + 1,
                                     kFirstWobbleFrame + 193, kLastWobbleFrame, kLastHoldFrame},
                                    {"--key", std::to_string(kLastHoldFrame) + ":01"});
    ASSERT_EQ(run.process.exit_code, 0);
    const DecodedPng& first = run.shots.at(kFirstWobbleFrame);
    expect_shifted(first, 23, kFirstWobbleFrame);
    for (int x = 0; x < 23; ++x) {
        EXPECT_EQ(first.pixels[static_cast<size_t>(x)], 0) << "trail_1 left row 0 black";
    }
    ASSERT_EQ(first.palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* entry = &picture_block_3[3 * i];
        ASSERT_EQ(first.palette[i], shot_colour(entry[0], entry[1], entry[2])) << "entry " << i;
    }
    expect_shifted(run.shots.at(kFirstWobbleFrame + 1), 24, kFirstWobbleFrame + 1);
    expect_shifted(run.shots.at(kFirstWobbleFrame + 193), 0, kFirstWobbleFrame + 193);  // phase 182
    expect_shifted(run.shots.at(kLastWobbleFrame), 22, kLastWobbleFrame);
    expect_shifted(run.shots.at(kLastHoldFrame), 22, kLastHoldFrame);
}

// Polls: 477 in the opening and titles, 449 in trail_1, 511 in the sway, 59 in the hold.
// The fade is not polled; the scene after it polls after its first frame.
TEST(WobbleSceneTest, EscapeIsSeenByTheSwayAndTheHoldButNotTheFade) {
    struct Case {
        uint32_t key_frame;
        const char* stats;
    };
    const Case cases[] = {
        {kLastWobbleFrame - 1, "frames=1902 polls=1437 exit=0\n"},
        {kLastWobbleFrame, "frames=1903 polls=1438 exit=0\n"},  // the hold's first poll
        {kLastHoldFrame, "frames=2027 polls=1497 exit=0\n"},
    };
    for (const Case& c : cases) {
        const auto result =
            run_retrace({"--headless", "--stats", "--key", std::to_string(c.key_frame) + ":01"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "The audience is inhaling...Exhale!");
        EXPECT_EQ(result.err, c.stats) << "key at frame " << c.key_frame;
    }
}

}  // namespace
}  // namespace retrace
