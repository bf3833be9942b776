// The icon: clear corners at every size, and every size drawn for itself, not blown up.
#include "host/desktop/icon_art.hpp"

#include <gtest/gtest.h>

#include <array>

namespace retrace {
namespace {

constexpr std::array kInstalledSizes{16, 22, 24, 32, 48, 64, 128, 256};

uint8_t alpha_at(const std::vector<uint8_t>& pixels, int size, int x, int y) {
    return pixels[(static_cast<size_t>(y) * size + x) * 4 + 3];
}

// True when the picture is made of uniform `block` × `block` squares: a smaller picture
// repeated pixel by pixel.
bool is_pixel_repeat(const std::vector<uint8_t>& pixels, int size, int block) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t here = (static_cast<size_t>(y) * size + x) * 4;
            const size_t corner = (static_cast<size_t>(y - y % block) * size + (x - x % block)) * 4;
            for (int c = 0; c < 4; ++c) {
                if (pixels[here + c] != pixels[corner + c]) return false;
            }
        }
    }
    return true;
}

TEST(IconArt, EverySizeIsOpaqueInTheMiddleAndClearAtTheCorners) {
    for (const int size : kInstalledSizes) {
        SCOPED_TRACE(size);
        const auto pixels = draw_icon(size);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size * 4));
        const int last = size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(alpha_at(pixels, size, x, y), 0) << x << "," << y;
        EXPECT_EQ(alpha_at(pixels, size, size / 2, size / 2), 255);
        // A round edge: partly covered pixels where the disc crosses the pixel grid.
        int partial = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            partial += pixels[i] != 0 && pixels[i] != 255;
        EXPECT_GT(partial, size / 2);
    }
}

TEST(IconArt, NoSizeIsASmallerOneRepeated) {
    for (const int size : kInstalledSizes) {
        const auto pixels = draw_icon(size);
        for (int block = 2; block <= size / 2; ++block) {
            if (size % block != 0) continue;
            EXPECT_FALSE(is_pixel_repeat(pixels, size, block)) << size << " px in " << block;
        }
    }
}

TEST(IconArt, TheRepeatCheckCatchesABlownUpPicture) {
    const auto small = draw_icon(32);
    std::vector<uint8_t> doubled(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (int c = 0; c < 4; ++c)
                doubled[(y * 64 + x) * 4 + c] = small[((y / 2) * 32 + x / 2) * 4 + c];
        }
    }
    EXPECT_TRUE(is_pixel_repeat(doubled, 64, 2));
}

TEST(IconArt, SmallSizesLeaveOutTheFineDetail) {
    // The rim's marker is the one red thing above the letter: kept large, dropped small.
    const auto red_above_letter = [](int size) {
        const auto pixels = draw_icon(size);
        int red = 0;
        for (int y = 0; y < size / 8; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
                red += p[3] > 128 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
            }
        }
        return red;
    };
    EXPECT_GT(red_above_letter(64), 0);
    EXPECT_GT(red_above_letter(256), 0);
    EXPECT_EQ(red_above_letter(kSimplifiedIconSize), 0);
    EXPECT_EQ(red_above_letter(kPixelIconSize), 0);
}

}  // namespace
}  // namespace retrace
