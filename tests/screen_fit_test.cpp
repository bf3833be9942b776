// The window's geometry: the 4:3 letterbox, the scales that fit, the pre-scale factor.
#include "host/window/screen_fit.hpp"

#include <gtest/gtest.h>

#include "host/core/frame_scaler.hpp"
#include "host/window/window_placement.hpp"

namespace retrace {
namespace {

bool same_area(const ContentArea& a, const ContentArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(LetterboxTest, PictureFillsTheLargestCentredFourByThreeArea) {
    struct Case {
        int width;
        int height;
        ContentArea area;
    };
    // The tighter side sets the size and the spare is halved, rounding down. At 1920 × 1080 the
    // width is 1080 · 4 / 3 = 1440, leaving 480, so x is 240. At 1001 × 600 the spare is 201, so x
    // is 100 and the right bar gets 101. At 641 × 481 the width decides: 641 · 3 / 4 = 480.75
    // becomes 480.
    const Case cases[] = {
        {320, 240, {0, 0, 320, 240}},       {960, 720, {0, 0, 960, 720}},
        {1920, 1080, {240, 0, 1440, 1080}},                        // wide: bars left and right
        {800, 800, {0, 100, 800, 600}},                            // tall: bars above and below
        {1001, 600, {100, 0, 800, 600}},                           // an odd spare pixel goes right
        {641, 481, {0, 0, 641, 480}},       {0, 0, {0, 0, 0, 0}},  // minimised
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same_area(content_area(c.width, c.height), c.area))
            << c.width << "x" << c.height;
    }
}

TEST(FittingScaleTest, LargestWindowInsideNinetyPercentOfTheDisplay) {
    struct Case {
        int width;
        int height;
        int scale;
    };
    // The scale is the largest whole multiple of 320 × 240 within nine tenths of both sides. For
    // 2560 × 1400 that leaves 2304 × 1260: 7 fit across but only 5 down, so the answer is 5.
    const Case cases[] = {
        {1920, 1050, 3},  // 1280 × 960 would be 91 % of the height
        {1920, 1080, 4},  // 1280 × 960 fits in 1728 × 972
        {2560, 1400, 5}, {3840, 2110, 7},
        {1024, 768, 2},  {320, 240, 1},  // too small for even 1 × 90 %: still 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitting_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST(ScaleThatFitsTest, TheAskedScaleWhenItsWindowFitsElseTheLargestThatDoes) {
    struct Case {
        int requested;
        int width;
        int height;
        int scale;
    };
    // Unlike fitting_scale, this uses the whole area, with no ten percent margin. At 3840 × 1440
    // the width would allow 12, but 1440 / 240 = 6 decides.
    const Case cases[] = {
        {10, 1920, 1200, 5},  // 3200 × 2400 does not fit; 1600 × 1200 does, exactly
        {10, 1920, 1170, 4},  // a panel takes 30 rows: 1200 no longer fits
        {5, 1920, 1200, 5},  {3, 1920, 1200, 3},
        {1, 1920, 1200, 1},  {6, 3840, 1440, 6},  // wide: the height decides
        {4, 1000, 2000, 3},                       // tall: the width decides
        {2, 300, 200, 1},                         // smaller than 1 × 320×240: still 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_that_fits(c.requested, c.width, c.height), c.scale)
            << c.requested << " on " << c.width << "x" << c.height;
    }
}

TEST(OpeningSizeTest, ScaleFirstThenTheRememberedSizeThenWhatFits) {
    struct Case {
        const char* what;
        int scale;
        int remembered_width;
        int remembered_height;
        int width;
        int height;
        int refused_scale;
    };
    const ScreenRect usable{0, 30, 1920, 1170};
    // Zero stands for no scale asked or no size remembered. An asked scale may fill the usable
    // area, whereas the fallback keeps to 90 %: 1170 rows leave 1053, and 1053 / 240 gives scale
    // 4, or 1280 × 960. A remembered size that is too large is dropped for that fallback, not
    // trimmed.
    const Case cases[] = {
        {"the scale asked", 2, 0, 0, 640, 480, 0},
        {"a scale that fits wins over the remembered size", 3, 1000, 700, 960, 720, 0},
        {"too large a scale: the largest that fits", 10, 0, 0, 1280, 960, 10},
        {"the remembered size", 0, 1000, 700, 1000, 700, 0},
        {"a remembered size filling the display exactly", 0, 1920, 1170, 1920, 1170, 0},
        {"a remembered size from a larger display", 0, 2560, 1400, 1280, 960, 0},
        {"nothing asked, nothing remembered: 90 % of the display", 0, 0, 0, 1280, 960, 0},
    };
    for (const Case& c : cases) {
        const OpeningSize size =
            opening_size(c.scale, c.remembered_width, c.remembered_height, usable);
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
        // This is nonzero only when the asked scale was cut: asking for 10 opens at 4 and returns
        // 10.
        EXPECT_EQ(size.refused_scale, c.refused_scale) << c.what;
    }
}

TEST(DisplayAtTest, TheDisplayHoldingThePointElseTheFirst) {
    // The left and top edges belong to a display, the right and bottom ones do not, so x = 1919 is
    // on the first and 1920 on the second. Positions may be negative: the third spans -800 to -1.
    const ScreenRect displays[] = {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}, {-800, 0, 800, 600}};
    EXPECT_EQ(display_at(10, 10, displays), 0);
    EXPECT_EQ(display_at(1919, 1199, displays), 0);
    EXPECT_EQ(display_at(1920, 0, displays), 1);
    EXPECT_EQ(display_at(3199, 1023, displays), 1);
    EXPECT_EQ(display_at(-1, 599, displays), 2);
    EXPECT_EQ(display_at(2500, 1100, displays), 0) << "below the second display: none";
    // An empty list also gives 0, so a caller must not use the result as an index without checking
    // that there is a display.
    EXPECT_EQ(display_at(5, 5, {}), 0);
}

TEST(PrescaleTest, SmallestWholeFactorThatCoversTheTarget) {
    // The factor is target over source, rounded up and at least 1: 720 / 200 = 3.6 gives 4, while
    // a smaller or zero target gives 1.
    EXPECT_EQ(prescale_factor(320, 960), 3);
    EXPECT_EQ(prescale_factor(200, 720), 4);
    EXPECT_EQ(prescale_factor(720, 960), 2);
    EXPECT_EQ(prescale_factor(400, 720), 2);
    EXPECT_EQ(prescale_factor(720, 320), 1);
    EXPECT_EQ(prescale_factor(320, 0), 1);
}

}  // namespace
}  // namespace retrace
