// The recorder's scaler: exact integer nearest-neighbour mapping, 4:3 content, shot colours.
#include "host/core/frame_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "host/shots/png_shot.hpp"
#include "patterned_frame.hpp"

namespace retrace {
namespace {

using testing::patterned_frame;

// Every output pixel of the content area must be the shot colour of source pixel
// (x·w / W, y·h / H); everything outside it black.
void expect_mapped(std::span<const uint8_t> rgb, const IndexedFrame& frame, int width, int height,
                   ContentArea area) {
    std::vector<uint8_t> expected(static_cast<size_t>(width * height * 3), 0);
    for (int cy = 0; cy < area.height; ++cy) {
        for (int cx = 0; cx < area.width; ++cx) {
            const uint8_t index =
                frame.at(cx * frame.width / area.width, cy * frame.height / area.height);
            uint8_t* out =
                &expected[static_cast<size_t>(((area.y + cy) * width + area.x + cx) * 3)];
            for (int c = 0; c < 3; ++c)
                out[c] = expand_six_bits(frame.palette[index * 3u + c]);
        }
    }
    ASSERT_EQ(rgb.size(), expected.size());
    const auto [at, _] = std::mismatch(rgb.begin(), rgb.end(), expected.begin());
    const auto pixel = (at - rgb.begin()) / 3;
    EXPECT_TRUE(at == rgb.end()) << frame.width << " into " << width << "x" << height
                                 << ": first wrong pixel at " << pixel % width << ","
                                 << pixel / width;
}

void expect_area(const FrameScaler& scaler, ContentArea area) {
    EXPECT_EQ(scaler.area().x, area.x);
    EXPECT_EQ(scaler.area().y, area.y);
    EXPECT_EQ(scaler.area().width, area.width);
    EXPECT_EQ(scaler.area().height, area.height);
}

TEST(FrameScalerTest, GraphicsIntoTheDefaultSizeIsAFiveBySixReplication) {
    const auto frame = patterned_frame(320, 200);
    FrameScaler scaler(1600, 1200);
    const auto rgb = scaler.scale(*frame);
    std::vector<uint8_t> replicated;
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 1600; ++x) {
            const uint8_t index = frame->at(x / 5, y / 6);
            for (int c = 0; c < 3; ++c)
                replicated.push_back(expand_six_bits(frame->palette[index * 3u + c]));
        }
    }
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), replicated.begin(), replicated.end()));
}

TEST(FrameScalerTest, TextIntoTheDefaultSizeShowsEverySourceColumnInOrder) {
    const auto frame = patterned_frame(720, 400);
    FrameScaler scaler(1600, 1200);
    expect_area(scaler, {0, 0, 1600, 1200});
    const auto rgb = scaler.scale(*frame);
    expect_mapped(rgb, *frame, 1600, 1200, scaler.area());
    // Neighbouring source columns differ in colour, so runs in the top row count columns:
    // 720 into 1600 gives runs of two or three, none skipped.
    std::vector<int> runs;
    for (int x = 0; x < 1600; ++x) {
        if (x == 0 || !std::equal(&rgb[x * 3u], &rgb[x * 3u + 3], &rgb[x * 3u - 3]))
            runs.push_back(0);
        ++runs.back();
    }
    EXPECT_EQ(runs.size(), 720u);
    for (const int run : runs)
        EXPECT_TRUE(run == 2 || run == 3) << run;
}

TEST(FrameScalerTest, OtherSizesKeepFourByThreeContentCentredInBlack) {
    struct Case {
        int width;
        int height;
        ContentArea area;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},        // exact 4:3, 320 → 640 doubles
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {1600, 1600, {0, 200, 1600, 1200}},  // tall: bars above and below
        {802, 600, {1, 0, 800, 600}},        // a column of bar on each side
        {16, 16, {0, 2, 16, 12}},            // the smallest size the option takes
    };
    const auto graphics = patterned_frame(320, 200);
    const auto text = patterned_frame(720, 400);
    for (const Case& c : cases) {
        FrameScaler scaler(c.width, c.height);
        expect_area(scaler, c.area);
        expect_mapped(scaler.scale(*graphics), *graphics, c.width, c.height, c.area);
        expect_mapped(scaler.scale(*text), *text, c.width, c.height, c.area);
    }
}

TEST(FrameScalerTest, OneScalerFollowsModeAndPaletteChangesBetweenFrames) {
    FrameScaler scaler(800, 600);
    auto graphics = patterned_frame(320, 200);
    const auto text = patterned_frame(720, 400);
    scaler.scale(*graphics);
    expect_mapped(scaler.scale(*text), *text, 800, 600, {0, 0, 800, 600});
    for (uint8_t& component : graphics->palette)
        component = static_cast<uint8_t>(63 - component);
    expect_mapped(scaler.scale(*graphics), *graphics, 800, 600, {0, 0, 800, 600});
}

}  // namespace
}  // namespace retrace
