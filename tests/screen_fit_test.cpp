// The window's geometry: the 4:3 letterbox, the scales that fit, and the sharp scaler.
#include "host/window/screen_fit.hpp"

#include <gtest/gtest.h>

#include <set>

#include "host/core/frame_scaler.hpp"
#include "host/window/sharp_scaler.hpp"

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

TEST(DisplayAtTest, TheDisplayHoldingThePointElseTheFirst) {
    const ScreenRect displays[] = {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}, {-800, 0, 800, 600}};
    EXPECT_EQ(display_at(10, 10, displays), 0);
    EXPECT_EQ(display_at(1919, 1199, displays), 0);
    EXPECT_EQ(display_at(1920, 0, displays), 1);
    EXPECT_EQ(display_at(3199, 1023, displays), 1);
    EXPECT_EQ(display_at(-1, 599, displays), 2);
    EXPECT_EQ(display_at(2500, 1100, displays), 0) << "below the second display: none";
    EXPECT_EQ(display_at(5, 5, {}), 0);
}

TEST(PrescaleTest, SmallestWholeFactorThatCoversTheTarget) {
    EXPECT_EQ(prescale_factor(320, 960), 3);
    EXPECT_EQ(prescale_factor(200, 720), 4);
    EXPECT_EQ(prescale_factor(720, 960), 2);
    EXPECT_EQ(prescale_factor(400, 720), 2);
    EXPECT_EQ(prescale_factor(720, 320), 1);
    EXPECT_EQ(prescale_factor(320, 0), 1);
}

TEST(PlanAxisTest, WholeMultiplesReplicateEverySourcePixelExactly) {
    const std::vector<AxisTap> taps = plan_axis(320, 960);
    for (int t = 0; t < 960; ++t)
        EXPECT_EQ(taps[t], (AxisTap{static_cast<uint16_t>(t / 3), 0})) << t;
}

TEST(PlanAxisTest, OtherSizesBlendOnlyAtEdgesAndOnlyTwoNeighbours) {
    for (const auto& [source, target] :
         {std::pair{200, 720}, std::pair{200, 1080}, std::pair{400, 720}, std::pair{720, 1440 - 1},
          std::pair{320, 1000}}) {
        const std::vector<AxisTap> taps = plan_axis(source, target);
        ASSERT_EQ(taps.size(), static_cast<size_t>(target));
        std::set<int> shown;
        int blended = 0;
        for (int t = 0; t < target; ++t) {
            const AxisTap tap = taps[t];
            ASSERT_LT(tap.first + (tap.weight ? 1 : 0), source);
            if (t > 0) {
                EXPECT_GE(tap.first, taps[t - 1].first) << "in order";
            }
            if (tap.weight) ++blended;
            shown.insert(tap.first);
        }
        // Sharp: at most one blended position between two source pixels, and no pixel lost.
        EXPECT_LE(blended, source - 1) << source << "->" << target;
        EXPECT_EQ(shown.size(), static_cast<size_t>(source)) << source << "->" << target;
        EXPECT_EQ(taps.front(), (AxisTap{0, 0}));
        EXPECT_EQ(taps.back().first + (taps.back().weight ? 1 : 0), source - 1);
    }
}

TEST(PlanAxisTest, BlendWeightFollowsTheSampleBetweenTwoTexels) {
    // 200 rows to 720: blown up to 800, each output row 10/9 texels tall.
    const std::vector<AxisTap> taps = plan_axis(200, 720);
    // Row 3: centre 3.5 · 800/720 = 3.889, so texels 3 and 4 (source rows 0 and 1),
    // 0.389 of the way: 99/256.
    EXPECT_EQ(taps[3], (AxisTap{0, 99}));
    EXPECT_EQ(taps[2], (AxisTap{0, 0}));
    EXPECT_EQ(taps[4], (AxisTap{1, 0}));
}

TEST(BlendPixelsTest, EachByteBlendsOnItsOwn) {
    EXPECT_EQ(blend_pixels(0xFF000000u, 0x00FF00FFu, 0), 0xFF000000u);
    EXPECT_EQ(blend_pixels(0xFF000000u, 0x00FF00FFu, 128), 0x7F7F007Fu);
    EXPECT_EQ(blend_pixels(0x10203040u, 0x10203040u, 77), 0x10203040u);
    EXPECT_EQ(blend_pixels(0x00000000u, 0xFFFFFFFFu, 255), 0xFEFEFEFEu);
}

TEST(SharpScalerTest, ScalesThroughTheColoursIntoAPitchedBuffer) {
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = 320;
    frame->height = 200;
    for (int i = 0; i < 64000; ++i)
        frame->pixels[i] = static_cast<uint8_t>(i % 320 + i / 320);
    PixelColours colours;
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | i << 16 | (255 - i);
    constexpr int kPitch = 700;
    std::vector<uint32_t> out(kPitch * 480, 0xDEADBEEF);
    SharpScaler scaler;
    scaler.scale(*frame, colours, out.data(), kPitch, 640, 480);
    const std::vector<AxisTap> rows = plan_axis(200, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t upper = colours[frame->at(x / 2, rows[y].first)];
            const uint32_t expected =
                rows[y].weight == 0
                    ? upper
                    : blend_pixels(upper, colours[frame->at(x / 2, rows[y].first + 1)],
                                   rows[y].weight);
            ASSERT_EQ(out[y * kPitch + x], expected) << x << "," << y;
        }
        EXPECT_EQ(out[y * kPitch + 640], 0xDEADBEEF) << "nothing beyond the width";
    }
}

}  // namespace
}  // namespace retrace
