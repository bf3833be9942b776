// The .mp4 input stream: repeats left out, each kept frame at its own time, the last always sent.
#include "host/record/timed_yuv_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "patterned_frame.hpp"
#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::patterned_frame;

// Pictures that a run may show one after another; each letter of a schedule names one.
struct Pictures {
    std::unique_ptr<IndexedFrame> a = patterned_frame(320, 200);
    std::unique_ptr<IndexedFrame> b = patterned_frame(320, 200);
    std::unique_ptr<IndexedFrame> faded = patterned_frame(320, 200);
    std::unique_ptr<IndexedFrame> text = patterned_frame(720, 400);

    Pictures() {
        b->pixels[319 * 200 - 1] ^= 1;     // one pixel near the end
        faded->palette[255 * 3 + 2] ^= 1;  // one DAC level
    }
    const IndexedFrame& of(char name) const {
        switch (name) {
            case 'a':
                return *a;
            case 'b':
                return *b;
            case 'f':
                return *faded;
            default:
                return *text;
        }
    }
};

// Feeds the schedule and returns the times (in frames) that were sent, closing included.
std::vector<long> sent_times(const std::string& schedule, std::string* nut_file = nullptr) {
    const Pictures pictures;
    TimedYuvStream stream(64, 48, 0, 0);
    std::vector<long> times;
    std::string bytes(stream.opening().begin(), stream.opening().end());
    const auto keep = [&](const TimedFrame& frame, uint32_t time) {
        times.push_back(time);
        bytes.append(frame.header.begin(), frame.header.end());
        bytes.append(frame.picture.begin(), frame.picture.end());
    };
    for (uint32_t i = 0; i < schedule.size(); ++i) {
        if (const auto frame = stream.frame(i, pictures.of(schedule[i]))) keep(*frame, i);
    }
    const auto count = static_cast<uint32_t>(schedule.size());
    if (const auto last = stream.closing(count)) keep(*last, count - 1);
    EXPECT_EQ(stream.frames_sent(), times.size());
    if (nut_file) *nut_file = bytes;
    return times;
}

TEST(TimedYuvStreamTest, RepeatsAreLeftOutAndTheLastFrameIsAlwaysSent) {
    struct Case {
        const char* schedule;
        std::vector<long> times;
    };
    const Case cases[] = {
        {"a", {0}},           {"aaaa", {0, 3}}, {"aab", {0, 2}}, {"abab", {0, 1, 2, 3}},
        {"aabbb", {0, 2, 4}}, {"aaf", {0, 2}},  // a palette change alone is a new picture
        {"aatt", {0, 2, 3}},                    // so is a new mode
        {"ab", {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sent_times(c.schedule), c.times) << c.schedule;
}

// A pipe that refers to our pages reads them later: a picture written over too soon would
// reach ffmpeg as a later one.
TEST(TimedYuvStreamTest, EveryPictureStaysUnchangedWhileItWaitsOrThePipeMayStillHoldIt) {
    constexpr size_t kFrameBytes = 64 * 48 * 3 / 2;
    struct Case {
        size_t held;
        int queued;
    };
    const Case cases[] = {
        {0, 0},
        {kFrameBytes - 1, 0},
        {kFrameBytes, 0},
        {kFrameBytes + 1, 0},
        {3 * kFrameBytes + 1, 0},
        {size_t{1} << 20, 0},
        {0, 1},
        {kFrameBytes + 1, 2},
    };
    for (const auto [held, queued] : cases) {
        TimedYuvStream stream(64, 48, held, queued);
        auto frame = patterned_frame(320, 200);
        std::vector<std::span<const uint8_t>> lent;
        std::vector<std::vector<uint8_t>> copies;
        for (uint32_t i = 0; i < 12 + held / kFrameBytes + static_cast<uint32_t>(queued); ++i) {
            frame->palette[i % 768] ^= 0x3F;  // every frame a new picture
            const auto sent = stream.frame(i, *frame);
            ASSERT_TRUE(sent);
            lent.push_back(sent->picture);
            copies.emplace_back(sent->picture.begin(), sent->picture.end());
            // Each frame before this one may still wait, or be in the pipe, until the pictures
            // past the waiting ones (this one not yet handed over) fill what the pipe holds.
            for (uint32_t k = 0; k < i; ++k) {
                const long passed = static_cast<long>(i - 1 - k) - queued;
                if (passed >= 0 && static_cast<size_t>(passed) * kFrameBytes >= held) continue;
                EXPECT_TRUE(std::equal(lent[k].begin(), lent[k].end(), copies[k].begin()))
                    << "picture " << k << " changed by frame " << i << ", " << held << " held, "
                    << queued << " queued";
            }
        }
    }
}

TEST(TimedYuvStreamTest, FfmpegSeesTheKeptFramesAtTheirTimes) {
    if (testing::ffmpeg_missing()) GTEST_SKIP() << testing::kNoFfmpeg;
    std::string bytes;
    sent_times("aaabbfffft", &bytes);
    testing::TempDir dir;
    const auto file = dir.path() / "run.nut";
    testing::append_to(file, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_EQ(testing::presentation_times(file), (std::vector<long>{0, 3, 5, 9}));
}

}  // namespace
}  // namespace retrace
