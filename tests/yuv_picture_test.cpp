// The recorder's yuv420p: BT.709 limited-range colours, the scaler's mapping, 2x2 chroma.
#include "host/record/yuv_picture.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/frame_scaler.hpp"
#include "patterned_frame.hpp"

namespace retrace {
namespace {

using testing::patterned_frame;

// Checks the RGB to planar YUV conversion in two layers. Single colours are compared with fixed
// levels first; whole pictures are then compared with planes built the slow way, by scaling to RGB
// and converting pixel by pixel. The second layer leans on the first, since the slow path uses the
// same colour function. The last test reuses one converter across changes of palette and source
// size, where state kept from an earlier frame would show.
TEST(YuvPictureTest, ColoursLandOnTheirBt709LimitedRangeLevels) {
    struct Case {
        uint8_t r, g, b;
        uint8_t y, cb, cr;
    };
    // Full-intensity primaries and greys as the colour-bar tables of the standard give them.
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},     {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26},    {0, 0, 255, 32, 240, 118},      {255, 255, 0, 219, 16, 138},
        {0, 255, 255, 188, 154, 16}, {255, 0, 255, 78, 214, 230},    {128, 128, 128, 126, 128, 128},
    };
    for (const Case& c : cases) {
        // Luma spans 16 to 235. Pure red gives 16 + 219 * 0.2126 = 62.6, rounded to 63, and pure
        // green 16 + 219 * 0.7152 = 172.6, rounded to 173.
        const YuvColour colour = yuv_of(c.r, c.g, c.b);
        EXPECT_EQ(colour.y, c.y) << int{c.r} << "," << int{c.g} << "," << int{c.b};
        // Chroma is kept at a finer scale than a byte and rounded only when averaged. Four times
        // one value stands for a 2x2 block of equal pixels, so the average is that colour's own
        // level.
        EXPECT_EQ(average_of_four(4u * colour.cb64), c.cb) << int{c.r} << "," << int{c.g};
        EXPECT_EQ(average_of_four(4u * colour.cr64), c.cr) << int{c.r} << "," << int{c.g};
    }
}

// What the planes must hold: the scaler's RGB, each pixel converted, chroma averaged 2x2.
std::vector<uint8_t> expected_planes(const IndexedFrame& frame, int width, int height) {
    FrameScaler scaler(width, height);
    const auto rgb = scaler.scale(frame);
    const auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        return yuv_of(p[0], p[1], p[2]);
    };
    std::vector<uint8_t> planes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            planes.push_back(at(x, y).y);
    }
    // The Cb plane comes before the Cr plane, both after all the luma.
    for (const bool blue : {true, false}) {
        for (int y = 0; y < height; y += 2) {
            // Steps by two and reads the right and lower neighbours, so width and height must be
            // even.
            for (int x = 0; x < width; x += 2) {
                uint32_t sum = 0;
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const YuvColour c = at(x + dx, y + dy);
                    sum += blue ? c.cb64 : c.cr64;
                }
                // Rounded once, from the sum of four; rounding each pixel first could end a level
                // off.
                planes.push_back(average_of_four(sum));
            }
        }
    }
    return planes;
}

TEST(YuvPictureTest, PlanesAreTheScaledPictureConvertedWhateverTheSizeAndBorders) {
    struct Case {
        int source_width, source_height, width, height;
    };
    const Case cases[] = {
        {320, 200, 1600, 1200},  // 5x6 replication
        {720, 400, 1600, 1200},  // text: uneven steps
        {320, 200, 1920, 1080},  // black columns either side
        {320, 200, 400, 400},    // black rows above and below
        {320, 200, 1602, 1200},  // content starting on an odd column
        {320, 200, 320, 242},    // content starting on an odd row
        {320, 200, 16, 16},      // shrunk
    };
    for (const Case& c : cases) {
        auto frame = patterned_frame(c.source_width, c.source_height);
        YuvPicture picture(c.width, c.height);
        const auto planes = picture.convert(*frame);
        const auto expected = expected_planes(*frame, c.width, c.height);
        ASSERT_EQ(planes.size(), expected.size());
        // Reads `expected` as far as `planes` goes, hence the size check before it. The offset
        // tells the plane: at 1600x1200, bytes below 1920000 are luma, the next 480000 Cb, the
        // rest Cr.
        const auto [wrong, _] = std::mismatch(planes.begin(), planes.end(), expected.begin());
        EXPECT_TRUE(wrong == planes.end())
            << c.source_width << " into " << c.width << "x" << c.height << ": first wrong byte "
            << (wrong - planes.begin()) << " of " << planes.size();
    }
}

TEST(YuvPictureTest, ANewPaletteOrSizeIsTakenUpOnTheNextFrame) {
    YuvPicture picture(640, 480);
    auto graphics = patterned_frame(320, 200);
    // The result is dropped; the call only makes the picture hold whatever it keeps from a frame
    // before the palette changes.
    picture.convert(*graphics);
    // Mirrors the 6-bit range: 0 becomes 63 and 20 becomes 43. As 63 is odd, no level stays the
    // same.
    for (auto& level : graphics->palette)
        level = static_cast<uint8_t>(63 - level);
    const auto after_fade = picture.convert(*graphics);
    const auto expected_fade = expected_planes(*graphics, 640, 480);
    EXPECT_TRUE(std::equal(after_fade.begin(), after_fade.end(), expected_fade.begin()));

    const auto text = patterned_frame(720, 400);
    const auto after_mode = picture.convert(*text);
    const auto expected_mode = expected_planes(*text, 640, 480);
    EXPECT_TRUE(std::equal(after_mode.begin(), after_mode.end(), expected_mode.begin()));
}

}  // namespace
}  // namespace retrace
