// The NUT writer: its field encodings and checksum, and ffmpeg reading its frames and times back.
#include "host/record/nut_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::TempDir;

// Tests the writer from its smallest pieces up: number encodings and checksum against fixed bytes,
// then a whole stream decoded by outside tools. In the last test opening() goes into the file
// first, then a frame_header() directly before the picture whose size it was given.
TEST(NutStreamTest, NumbersAreWrittenSevenBitsAByteMostSignificantFirst) {
    struct Case {
        int64_t value;
        bool is_signed;
        std::vector<uint8_t> bytes;
    };
    // In a multi-byte number the top bit marks that more bytes follow: 125875 is 7 * 16384 + 87 *
    // 128 + 51, giving 87 D7 33. Signed values are folded first, positive v to 2v - 1 and the rest
    // to -2v, so 2 becomes 3 and -64 becomes 128.
    const Case cases[] = {
        {0, false, {0x00}},
        {127, false, {0x7F}},
        {128, false, {0x81, 0x00}},
        {16383, false, {0xFF, 0x7F}},
        {16384, false, {0x81, 0x80, 0x00}},
        {125875, false, {0x87, 0xD7, 0x33}},
        {0, true, {0x00}},
        {1, true, {0x01}},
        {-1, true, {0x02}},
        {2, true, {0x03}},
        {-64, true, {0x81, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        if (c.is_signed) {
            nut::put_signed(out, c.value);
        } else {
            nut::put_varint(out, static_cast<uint64_t>(c.value));
        }
        EXPECT_EQ(out, c.bytes) << c.value << (c.is_signed ? " signed" : "");
    }
}

TEST(NutStreamTest, ChecksumIsTheNonReflectedCrc32FromZero) {
    const std::string check = "123456789";
    EXPECT_EQ(nut_checksum({reinterpret_cast<const uint8_t*>(check.data()), check.size()}),
              0x89A1897Fu);
    EXPECT_EQ(nut_checksum({}), 0u);
}

TEST(NutStreamTest, FfmpegReadsTheFramesBackWithTheirTimesAndTheRate) {
    if (testing::ffmpeg_missing()) GTEST_SKIP() << testing::kNoFfmpeg;
    TempDir dir;
    const auto file = dir.path() / "frames.nut";
    constexpr int kWidth = 48;
    constexpr int kHeight = 32;
    // Times with gaps, the last beyond what 14 low bits of a time can say.
    NutStream stream(kWidth, kHeight, 1796, 125875);
    testing::append_to(file, stream.opening());
    const uint64_t times[] = {0, 1, 7, 20000};
    std::string expected;
    for (const uint64_t time : times) {
        std::vector<uint8_t> picture(kWidth * kHeight * 3 / 2);
        // Mixing in the time makes the four pictures differ, so swapped or repeated frames would
        // change the decoded bytes.
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint8_t>(i * 13 + time);
        testing::append_to(file, stream.frame_header(time, picture.size()));
        testing::append_to(file, picture);
        expected.append(picture.begin(), picture.end());
    }

    EXPECT_EQ(testing::presentation_times(file), (std::vector<long>{0, 1, 7, 20000}));
    const auto video = testing::probe_video(file);
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(video.at("width"), "48");
    EXPECT_EQ(video.at("height"), "32");
    // The rate is the time base turned over: one tick lasts 1796/125875 of a second.
    EXPECT_EQ(video.at("r_frame_rate"), "125875/1796");
    EXPECT_TRUE(testing::decoded_yuv(file) == expected) << "the pixels came back changed";
}

}  // namespace
}  // namespace retrace
