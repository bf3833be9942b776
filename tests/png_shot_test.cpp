// Shots decode to exactly the adapter's bytes and the DAC through the 6-to-8-bit rule.
#include "host/shots/png_shot.hpp"

#include <gtest/gtest.h>

#include "platform/ports.hpp"
#include "png_reader.hpp"
#include "temp_dir.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// Writes shots as PNG files and decodes them again, so that the pixels, the palette and the aspect
// are checked from the file itself. One case goes through the emulated adapter and scan_out;
// another hands write_indexed_png its pixels directly, at several sizes. The last checks that a
// failed write reports an error and creates nothing.
TEST(PngShotTest, ExpansionOfSixBitsIsInvertedByAShiftForEveryValue) {
    for (unsigned c = 0; c < 64; ++c) {
        // The six bits sit at the top of the result, with their own two highest bits below: 37
        // becomes 148 | 2 = 150, and 150 >> 2 is 37.
        EXPECT_EQ(expand_six_bits(static_cast<uint8_t>(c)) >> 2, c);
    }
    EXPECT_EQ(expand_six_bits(63), 255);
    EXPECT_EQ(expand_six_bits(0), 0);
}

TEST(PngShotTest, GraphicsShotDecodesToTheExactBytesAndPalette) {
    testing::TestHost host;
    VirtualPc pc(host);
    Registers mode{.ax = 0x0013};
    pc.int10(mode);
    // Adding the row number a / 320 makes a shift by whole rows easier to see. 64000 still fits in
    // uint16_t, so the loop ends.
    for (uint16_t a = 0; a < 64000; ++a)
        pc.graphics().write(a, static_cast<uint8_t>(a * 7 + a / 320));
    pc.out(kDacWriteIndex, 0);
    // Many of these exceed 63 and the DAC keeps only the low six bits: i = 13 sends 65 and is held
    // as 1.
    for (int i = 0; i < 768; ++i)
        pc.out(kDacData, static_cast<uint8_t>(i * 5));
    IndexedFrame frame;
    scan_out(pc, frame);
    testing::TempDir dir;
    const std::string path = (dir.path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(write_png_shot(path, frame, error)) << error;

    testing::DecodedPng png;
    ASSERT_TRUE(testing::decode_png(path, png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int a = 0; a < 64000; ++a)
        ASSERT_EQ(png.pixels[a], static_cast<uint8_t>(a * 7 + a / 320)) << a;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t six = static_cast<uint8_t>((i * 3 + c) * 5) & 0x3F;
            // The expansion is spelled out here and not taken from expand_six_bits, so a mistake
            // in that function cannot hide itself.
            ASSERT_EQ(png.palette[i][c], (six << 2) | (six >> 4)) << i;
        }
    }
    // The shot is the only entry, so no temporary file stayed behind.
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_TRUE(png.has_phys);
    // Pixels per unit, 6 across and 5 down: 320 / 6 to 200 / 5 is 53.3 to 40, which is 4:3. With
    // the unit unknown, only this ratio has meaning.
    EXPECT_EQ(png.phys_x, 6u);
    EXPECT_EQ(png.phys_y, 5u);
    EXPECT_EQ(png.phys_unit, PNG_RESOLUTION_UNKNOWN);
}

// Graphics, text and F12 sizes each carry the aspect that fills a 4:3 screen, and the pixels
// and palette come back exactly as written.
TEST(PngShotTest, EverySizeCarriesItsFourByThreeAspect) {
    struct Case {
        int width;
        int height;
        uint32_t x;
        uint32_t y;
    };
    // For 720 by 400, 720 / 27 to 400 / 20 is 26.7 to 20, again 4:3. The last two sizes are 4:3
    // already, so their pixels are square.
    for (const Case& c : {Case{320, 200, 6, 5}, Case{720, 400, 27, 20}, Case{1600, 1200, 1, 1},
                          Case{640, 480, 1, 1}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 13 + i / 7);
        DacEntries palette{};
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = static_cast<uint8_t>((i * 11) & 0x3F);
        testing::TempDir dir;
        const std::string path = (dir.path() / "shot.png").string();
        std::string error;
        ASSERT_TRUE(write_indexed_png(path, {c.width, c.height, pixels.data(), &palette}, error))
            << error;

        testing::DecodedPng png;
        ASSERT_TRUE(testing::decode_png(path, png));
        ASSERT_TRUE(png.has_phys) << c.width;
        EXPECT_EQ(png.phys_x, c.x) << c.width;
        EXPECT_EQ(png.phys_y, c.y) << c.width;
        EXPECT_EQ(png.phys_unit, PNG_RESOLUTION_UNKNOWN);
        EXPECT_EQ(png.pixels, pixels) << c.width;
        ASSERT_EQ(png.palette.size(), 256u);
        for (size_t i = 0; i < 256; ++i) {
            // The shift undoes the expansion to eight bits, giving back the six-bit value that was
            // passed in.
            for (size_t k = 0; k < 3; ++k)
                ASSERT_EQ(png.palette[i][k] >> 2, palette[i * 3 + k]) << i;
        }
    }
}

TEST(PngShotTest, AFailedWriteLeavesNothing) {
    testing::TempDir dir;
    IndexedFrame frame;
    frame.width = 320;
    frame.height = 200;
    std::string error;
    // The parent folder does not exist. Unlike save_palette, this call does not create it, which
    // the count of 0 entries confirms.
    EXPECT_FALSE(write_png_shot((dir.path() / "missing" / "shot.png").string(), frame, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.entries(), 0u);
}

}  // namespace
}  // namespace retrace
