// The two trail scenes inside the whole program: shots, positions, colours and Escape.
#include <gtest/gtest.h>

#include "data/trail_palettes.hpp"
#include "driver/demo.hpp"
#include "platform/ports.hpp"
#include "screen_checks.hpp"

namespace retrace {
namespace {

using testing::Box;
using testing::changed_box;
using testing::copy_screen;
using testing::figures_of;
using testing::keys_of;
using testing::run_on_fresh_pc;
using testing::run_retrace;
using testing::run_with_shots;
using testing::Screen;
using testing::ScreenFigures;
using testing::shot_colour;
using testing::sprite_box_at;

// The opening (303 frames) and the two titles (319 each) come first.
constexpr uint32_t kTrailOneFirstFrame = 942;
// The scene lasts 450 frames, 942 to 1391 with both ends counted.
constexpr uint32_t kTrailOneLastFrame = kTrailOneFirstFrame + 449;

TEST(TrailOneSceneTest, ShotsShowItsPathFiguresAndColours) {
    // Escape as the last frame begins ends the run at the next scene's first poll.
    auto run = run_with_shots(
        {kTrailOneFirstFrame, kTrailOneFirstFrame + 1, kTrailOneFirstFrame + 2, kTrailOneLastFrame},
        {"--key", std::to_string(kTrailOneLastFrame) + ":01"});
    ASSERT_EQ(run.process.exit_code, 0);
    const auto& first = run.shots[kTrailOneFirstFrame].pixels;
    const auto& second = run.shots[kTrailOneFirstFrame + 1].pixels;
    const auto& third = run.shots[kTrailOneFirstFrame + 2].pixels;
    // The sizes are asserted before the helpers run, because those get a bare pointer and cannot
    // tell that a shot is short or absent. 64000 is 320 * 200.
    ASSERT_EQ(first.size(), 64000u);
    ASSERT_EQ(second.size(), 64000u);
    ASSERT_EQ(third.size(), 64000u);
    EXPECT_EQ(figures_of(first.data()).nonzero, 212) << "one sprite on the wiped screen";
    EXPECT_EQ(figures_of(first.data()).box, sprite_box_at(150, 57));
    // Earlier sprites stay on the screen, so the pixels that differ between two neighbouring
    // frames outline just the newly drawn one.
    EXPECT_EQ(changed_box(first.data(), second.data()), sprite_box_at(150, 56));
    EXPECT_EQ(changed_box(second.data(), third.data()), sprite_box_at(149, 55));

    const auto& last = run.shots[kTrailOneLastFrame];
    ASSERT_EQ(last.pixels.size(), 64000u);
    const ScreenFigures figures = figures_of(last.pixels.data());
    EXPECT_EQ(figures.nonzero, 7813);
    EXPECT_EQ(figures.sum, 470678);
    EXPECT_EQ(figures.box, (Box{50, 50, 165, 165}));
    ASSERT_EQ(last.palette.size(), 256u);
    EXPECT_EQ(last.palette[127], shot_colour(63, 42, 63));
    EXPECT_EQ(last.palette[128], shot_colour(0, 42, 0));
}

// Keys arrive as their frame begins: the trail polls after its frames 1 to 449, and the
// wobble's first poll follows its first frame.
TEST(TrailOneSceneTest, EscapeEndsTheRunAtTheTrailsPolls) {
    struct Case {
        uint32_t key_frame;
        const char* stats;
    };
    // The poll counts fit together: the trail's first poll, after frame 942, is number 478, and
    // one poll a frame makes 926 after frame 1390. Frame 1391 has no poll, so a key arriving there
    // waits for poll 927, after frame 1392.
    const Case cases[] = {
        {kTrailOneFirstFrame - 1, "frames=942 polls=478 exit=0\n"},  // held as the trail begins
        {kTrailOneLastFrame - 1, "frames=1390 polls=926 exit=0\n"},
        {kTrailOneLastFrame, "frames=1392 polls=927 exit=0\n"},  // after the trail's last poll
    };
    for (const Case& c : cases) {
        const auto result =
            run_retrace({"--headless", "--stats", "--key", std::to_string(c.key_frame) + ":01"});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "The audience is inhaling...Exhale!");
        EXPECT_EQ(result.err, c.stats) << "key at frame " << c.key_frame;
    }
}

// What the whole program shows while the DAC holds trail_palette_2: the trail_2 scene.
struct TrailTwoWatch {
    uint32_t first_frame = 0;
    // Keyboard reads made up to the scene's first retrace, which comes before the scene's own
    // first poll.
    uint64_t polls_before = 0;
    int frames = 0;
    ScreenFigures first_figures;
    // What changed from the first frame to the second, and from the second to the third.
    std::array<Box, 2> next_boxes;
    ScreenFigures last_figures;
    // Red, green and blue of DAC entry 63, then of entry 64.
    std::array<uint8_t, 6> colours_63_and_64{};
};

// Runs the whole program without keys and picks out the scene by its colours, so the result does
// not depend on a frame number written here. If those colours never appear, frames stays 0.
TrailTwoWatch watch_trail_two() {
    DacEntries shown;
    for (size_t i = 0; i < shown.size(); ++i) {
        // The DAC keeps 6 bits a component; compared unmasked, a stored 127 would never equal the
        // 63 held there, and no frame would match.
        shown[i] = trail_palette_2[i] & 63;
    }
    TrailTwoWatch watch;
    auto previous = std::make_unique<Screen>();
    auto current = std::make_unique<Screen>();
    run_on_fresh_pc(demo_main, {}, [&](VirtualPc& pc, uint32_t frame) {
        // The callback runs at every retrace of the program; frames with other colours are passed
        // over.
        if (pc.dac().entries() != shown) return;
        copy_screen(pc, *current);
        if (watch.frames == 0) {
            watch.first_frame = frame;
            watch.polls_before = pc.keyboard().reads();
            watch.first_figures = figures_of(current->data());
            std::copy_n(pc.dac().entries().begin() + 3 * 63, 6, watch.colours_63_and_64.begin());
        } else if (watch.frames <= 2) {
            // frames is still the count before this one, so the second frame finds 1 and fills box
            // 0, and the third fills box 1.
            watch.next_boxes[static_cast<size_t>(watch.frames - 1)] =
                changed_box(previous->data(), current->data());
        }
        ++watch.frames;
        // Swapping keeps the newest screen in previous without another copy; after the run,
        // previous therefore holds the scene's last frame.
        std::swap(previous, current);
    });
    watch.last_figures = figures_of(previous->data());
    return watch;
}

TEST(TrailTwoSceneTest, GoesOnFromTrailOnesIndicesOnAClearedScreen) {
    const TrailTwoWatch watch = watch_trail_two();
    ASSERT_EQ(watch.frames, 450);
    EXPECT_EQ(watch.first_figures.nonzero, 212) << "the screen is cleared before the first draw";
    EXPECT_EQ(watch.first_figures.box, sprite_box_at(54, 118));
    EXPECT_EQ(watch.next_boxes[0], sprite_box_at(82, 146));
    EXPECT_EQ(watch.next_boxes[1], sprite_box_at(147, 147));
    EXPECT_EQ(watch.last_figures.nonzero, 9084);
    EXPECT_EQ(watch.last_figures.sum, 466582);
    EXPECT_EQ(watch.last_figures.box, (Box{50, 50, 165, 165}));
    // Blue wraps between these entries, 63 to 64 & 63 = 0, while red still climbs from 31 to 32.
    // In trail_palette_1 blue would be 31 at index 63, so this also tells the two palettes apart.
    EXPECT_EQ(watch.colours_63_and_64, (std::array<uint8_t, 6>{31, 21, 63, 32, 21, 0}));
}

TEST(TrailTwoSceneTest, EscapeAfterItsLastPolledFrameEndsTheRunThere) {
    const TrailTwoWatch watch = watch_trail_two();
    // Also stops the test if the scene was never seen, since first_frame would then be 0.
    ASSERT_GT(watch.first_frame, kTrailOneLastFrame);
    // The 449th of the scene's 450 frames, the last one followed by a poll. The key arrives during
    // that frame's retrace, so the poll right after it ends the run with the frame count
    // unchanged.
    const uint32_t last_polled = watch.first_frame + 448;
    const auto result = run_on_fresh_pc(demo_main, keys_of({{last_polled, kScanEscapeDown}}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.frames, last_polled);
    // polls_before was read ahead of the scene's first poll, so all 449 of its polls are added,
    // the one that finds Escape included.
    EXPECT_EQ(result.polls, watch.polls_before + 449);
    EXPECT_EQ(result.console, "The audience is inhaling...Exhale!");
}

}  // namespace
}  // namespace retrace
