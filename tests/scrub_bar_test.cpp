// The scrub bar's columns and frames, both ways, and what the pointer lands on over a canvas.
#include <gtest/gtest.h>

#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/pointer_target.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {
namespace {

// Checks the geometry that turns pointer positions into frames, swatches or picture pixels. The
// first test builds a ScrubBar for several canvas sizes and run lengths and holds frame_at and
// x_of against each other column by column. The second passes canvas points to pointer_target and
// expects the part under them, with the overlay shown or hidden.
struct BarCase {
    int width;
    int height;
    uint32_t total;
};

TEST(ScrubBar, EveryColumnNamesTheFirstFrameDrawnThereAndTheEndsHoldTheEnds) {
    const BarCase cases[] = {
        {320, 240, kFramesOfWholeRun},  // the smallest window
        {1280, 960, kFramesOfWholeRun},
        {3840, 2160, kFramesOfWholeRun},
        {1280, 960, 1000},  // a run Escape ended early
        {3840, 2160, 300},  // more columns than frames
        {640, 480, 1},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " of " << c.total);
        const ScrubBar bar = scrub_bar_of(c.width, c.height, c.total);
        EXPECT_EQ(bar.frame_at(bar.left - 50), 1u);
        // Positions beyond either end are clamped to frame 1 or the last frame, so a drag that
        // runs off the bar still names a frame.
        EXPECT_EQ(bar.frame_at(bar.left + bar.length + 50), c.total);
        EXPECT_EQ(bar.x_of(1), bar.left);
        EXPECT_EQ(bar.x_of(c.total), c.total > 1 ? bar.left + bar.length - 1 : bar.left);
        uint32_t previous = 0;
        for (int x = bar.left; x < bar.left + bar.length; ++x) {
            const uint32_t frame = bar.frame_at(x);
            ASSERT_GE(frame, previous) << x;
            previous = frame;
            if (c.total == 1) {
                // One frame is drawn at the left column alone, so the check that x_of(frame) is at
                // or after x would fail on the columns to its right.
                ASSERT_EQ(frame, 1u) << "the whole bar is the one frame";
                continue;
            }
            // Together with the next check this pins frame_at(x) to the smallest frame whose
            // column is x or later, even where columns outnumber frames.
            ASSERT_GE(bar.x_of(frame), x) << "drawn at or after the column";
            if (frame > 1) {
                ASSERT_LT(bar.x_of(frame - 1), x) << "and the first such frame";
            }
        }
        // Where frames outnumber columns, several share one and frame_at gives the first of them,
        // so the way back may land on an earlier frame but not on a later one.
        for (uint32_t frame = 1; frame <= c.total; ++frame)
            ASSERT_LE(bar.frame_at(bar.x_of(frame)), frame) << frame;
        EXPECT_TRUE(bar.covers(bar.left + bar.length / 2, bar.y));
        EXPECT_FALSE(bar.covers(bar.left + bar.length / 2, bar.area.y - 1));
        EXPECT_LE(bar.area.bottom(), c.height) << "the names fit on the canvas";
    }
}

TEST(ScrubBar, ThePointerFindsSwatchBarAndPictureAndNothingInTheSideBars) {
    using Kind = PointerTarget::Kind;
    // 1920×1080: the 4:3 picture is 1440 wide from x = 240.
    const auto target = [](int x, int y, bool overlay) {
        return pointer_target({.x = x, .y = y, .canvas_width = 1920, .canvas_height = 1080},
                              overlay, kFramesOfWholeRun, 320, 200);
    };
    EXPECT_EQ(target(239, 500, false).kind, Kind::kNothing);
    EXPECT_EQ(target(240, 0, false), (PointerTarget{.kind = Kind::kPicture, .x = 0, .y = 0}));
    // Scaling rounds down: column 1439 of 1440 gives 1439 * 320 / 1440 = 319, and row 1079 of 1080
    // gives 199.
    EXPECT_EQ(target(240 + 1439, 1079, false),
              (PointerTarget{.kind = Kind::kPicture, .x = 319, .y = 199}));
    EXPECT_EQ(target(240 + 720, 540, false),
              (PointerTarget{.kind = Kind::kPicture, .x = 160, .y = 100}));
    EXPECT_EQ(target(-1, -1, true).kind, Kind::kNothing);
    EXPECT_EQ(target(1920, 10, true).kind, Kind::kNothing);

    const ScrubBar bar = scrub_bar_of(1920, 1080, kFramesOfWholeRun);
    const PointerTarget on_bar = target(bar.left + bar.length / 2, bar.y, true);
    EXPECT_EQ(on_bar.kind, Kind::kScrubBar);
    EXPECT_EQ(on_bar.frame, bar.frame_at(bar.left + bar.length / 2));
    EXPECT_EQ(target(bar.left + bar.length / 2, bar.y, false).kind, Kind::kPicture)
        << "the overlay hidden";
    // Sampling every third pixel in both directions keeps the sweep short; wherever swatch_at
    // finds an entry, the pointer must report that same entry.
    for (int y = 0; y < 1080; y += 3)
        for (int x = 0; x < 1920; x += 3)
            if (const auto entry = swatch_at(x, y, 1920, 1080)) {
                ASSERT_EQ(target(x, y, true),
                          (PointerTarget{.kind = Kind::kSwatch, .entry = *entry}));
            }
}

}  // namespace
}  // namespace retrace
