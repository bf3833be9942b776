// The window shows every DAC value in the colour the shots and the video give it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/shots/png_shot.hpp"
#include "host/window/window_screen.hpp"
#include "png_reader.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

TEST(WindowColoursTest, EverySixBitValueMatchesTheShotsPalette) {
    // Entry n holds red n, green 63 − n and blue n / 2, so each component meets all 64 values.
    DacEntries dac{};
    for (size_t n = 0; n < 64; ++n) {
        dac[n * 3] = static_cast<uint8_t>(n);
        dac[n * 3 + 1] = static_cast<uint8_t>(63 - n);
        dac[n * 3 + 2] = static_cast<uint8_t>(n / 2);
    }
    std::vector<uint8_t> pixels(256);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    testing::TempDir dir;
    const std::string path = (dir.path() / "palette.png").string();
    std::string error;
    ASSERT_TRUE(write_indexed_png(path, {16, 16, pixels.data(), &dac}, error)) << error;
    testing::DecodedPng png;
    ASSERT_TRUE(testing::decode_png(path, png));
    ASSERT_EQ(png.palette.size(), 256u);

    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(format, nullptr) << SDL_GetError();
    // The surface the window lends carries the channels where SDL's format puts them.
    const RetraceSurface surface{.pixels = nullptr,
                                 .width = 0,
                                 .height = 0,
                                 .pitch = 0,
                                 .red_shift = format->Rshift,
                                 .green_shift = format->Gshift,
                                 .blue_shift = format->Bshift,
                                 .opaque = format->Amask};
    const PixelColours colours = window_colours(surface, dac);
    for (size_t n = 0; n < 64; ++n) {
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(colours[n], format, &r, &g, &b);
        EXPECT_EQ(r, png.palette[n][0]) << "entry " << n;
        EXPECT_EQ(g, png.palette[n][1]) << "entry " << n;
        EXPECT_EQ(b, png.palette[n][2]) << "entry " << n;
    }
    SDL_FreeFormat(format);
}

}  // namespace
}  // namespace retrace
