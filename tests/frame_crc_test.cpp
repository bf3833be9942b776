// Frame checksums equal zlib's CRC-32 of the RGB888 picture a shot would store.
#include "host/core/frame_crc.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "platform/dac.hpp"
#include "tests/patterned_frame.hpp"

namespace retrace {
namespace {

uint32_t zlib_crc_of_rgb(const IndexedFrame& frame) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            for (int c = 0; c < 3; ++c)
                rgb.push_back(expand_six_bits(frame.palette[frame.at(x, y) * 3u + c]));
        }
    }
    return static_cast<uint32_t>(crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
}

TEST(FrameCrc, EqualsZlibOverTheShotColoursInBothModes) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{720, 400}}) {
        const auto frame = testing::patterned_frame(width, height);
        EXPECT_EQ(frame_crc(*frame), zlib_crc_of_rgb(*frame)) << width << "x" << height;
    }
}

TEST(FrameCrc, SeesOneChangedPaletteEntryAndOnePixel) {
    auto frame = testing::patterned_frame(320, 200);
    const uint32_t before = frame_crc(*frame);
    frame->palette[frame->at(10, 10) * 3u + 2] ^= 1;
    const uint32_t recoloured = frame_crc(*frame);
    EXPECT_NE(recoloured, before);
    frame->pixels[199 * 320 + 319] ^= 1;
    EXPECT_NE(frame_crc(*frame), recoloured);
}

}  // namespace
}  // namespace retrace
