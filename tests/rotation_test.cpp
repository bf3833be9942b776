// The rotation renderer: the closed form at every step, the leaning block and its edge cases.
#include "effects/rotation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rotation_closed_form.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::kRotationColumns;
using testing::kRotationRows;
using testing::rotation_offset;
using testing::rotation_pixel;
using testing::TestHost;

// Never drawn by the renderer, whose colours are 0 or texels of the textures below.
constexpr uint8_t kUntouched = 0xFF;

Texture random_texture(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> colour(1, 254);
    Texture t{};
    for (uint8_t& texel : t)
        texel = static_cast<uint8_t>(colour(generator));
    return t;
}

size_t texel(int x, int y) {
    return static_cast<size_t>(53 * y + x);
}

class RotationRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Registers mode{.ax = 0x0013};
        pc.int10(mode);
        build_row_offsets(row_offsets);
    }
    void render(const Texture& t, uint8_t step) {
        pc.graphics().fill(0, kUntouched, kScreenBytes);
        render_rotation_frame(pc, t, row_offsets, step);
    }
    uint8_t at(int r, int c) {
        return pc.graphics().read(static_cast<uint16_t>(rotation_offset(r, c)));
    }

    TestHost host;
    VirtualPc pc{host};
    RowOffsets row_offsets{};
};

TEST(RowOffsetsTest, EachEntryStartsItsTextureRow) {
    RowOffsets offsets{};
    build_row_offsets(offsets);
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(offsets[i], 53 * i) << "entry " << i;
}

TEST_F(RotationRenderTest, EveryStepDrawsTheClosedFormInsideTheLeaningBlockAndNothingElse) {
    const Texture t = random_texture(6);
    for (int step = 0; step < 256; ++step) {
        render(t, static_cast<uint8_t>(step));
        for (int offset = 0; offset < static_cast<int>(kScreenBytes); ++offset) {
            const int r = offset / 320;
            const int c = offset % 320 - r;  // the block leans one column per row
            const bool inside = r < kRotationRows && c >= 0 && c < kRotationColumns;
            const uint8_t expected =
                inside ? rotation_pixel(t, static_cast<uint8_t>(step), r, c) : kUntouched;
            ASSERT_EQ(pc.graphics().read(static_cast<uint16_t>(offset)), expected)
                << "step " << step << ", screen row " << offset / 320 << ", column "
                << offset % 320;
        }
    }
}

TEST_F(RotationRenderTest, TheTextureTurnsAboutTexelColumn26Row27) {
    const Texture t = random_texture(27);
    for (int step = 0; step < 256; ++step) {
        render(t, static_cast<uint8_t>(step));
        EXPECT_EQ(pc.graphics().read(27 * 320 + 53), t[texel(26, 27)]) << "step " << step;
    }
}

// At steps 0 and 64 one edge of the texture falls just outside the block, and the frame row
// on the opposite side samples beyond the texture.
TEST_F(RotationRenderTest, AtTheQuarterStepsOneTextureEdgeIsMissingAndOneFrameRowIsBlank) {
    struct Case {
        uint8_t step;
        bool mark_column;  // mark texture column 52, else texture row 0
        int blank_row;
    };
    constexpr uint8_t kMark = 255;
    for (const Case& k : {Case{0, true, 54}, Case{64, false, 0}}) {
        Texture t = random_texture(k.step);
        for (int i = 0; i < 53; ++i)
            t[k.mark_column ? texel(52, i) : texel(i, 0)] = kMark;
        render(t, k.step);
        for (int r = 0; r < kRotationRows; ++r) {
            for (int c = 0; c < kRotationColumns; ++c) {
                EXPECT_NE(at(r, c), kMark)
                    << "step " << int{k.step} << ", row " << r << ", column " << c;
                if (r == k.blank_row) {
                    EXPECT_EQ(at(r, c), 0) << "step " << int{k.step} << ", column " << c;
                }
            }
        }
    }
}

// Step 0 is no turn at all: along a frame row the texture columns 0..51 follow in order, down a
// frame column the texture rows 0..52; being 255/256 of a texel, the pixel steps show one twice.
TEST_F(RotationRenderTest, AtStepZeroTheTextureIsShownUpright) {
    struct Case {
        const char* line;
        bool along_row;  // frame row 0, else frame column 26 down to frame row 53
        int length;
        int last_shown;  // the texture column or row that the line ends on
    };
    for (const Case& k :
         {Case{"frame row 0", true, 53, 51}, Case{"frame column 26", false, 54, 52}}) {
        Texture t{};
        for (int y = 0; y < 53; ++y) {
            for (int x = 0; x < 53; ++x)
                t[texel(x, y)] = static_cast<uint8_t>(1 + (k.along_row ? x : y));
        }
        render(t, 0);
        std::vector<int> shown;
        for (int i = 0; i < k.length; ++i)
            shown.push_back(k.along_row ? at(0, i) - 1 : at(i, 26) - 1);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << k.line;
        EXPECT_EQ(shown.front(), 0) << k.line;
        EXPECT_EQ(shown.back(), k.last_shown) << k.line;
        EXPECT_EQ(std::unique(shown.begin(), shown.end()) - shown.begin(), k.last_shown + 1)
            << k.line;
    }
}

}  // namespace
}  // namespace retrace
