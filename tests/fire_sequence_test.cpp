// The fire in the whole run: its frames and polls, Escape ending it alone, pinned shots of it.
#include <gtest/gtest.h>

#include <memory>

#include "data/data_set.hpp"
#include "data/fire_palette.hpp"
#include "driver/demo.hpp"
#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::run_on_fresh_pc;
using testing::RunResult;

constexpr uint32_t kFireFramesWithFade = 240 + 64;

DacEntries six_bit(const uint8_t* components) {
    DacEntries entries{};
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = components[i] & 0x3F;
    return entries;
}

// The fire's frames and its fade are the only ones the adapter shows unchained, so the run
// itself says where the fire is, whatever scenes come before it.
struct FireSpan {
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t unchained_frames = 0;
    uint64_t polls_at_first = 0;
    uint64_t polls_at_last = 0;
    RunResult result;
};

FireSpan run_and_find_fire(KeySchedule keys = {},
                           std::function<void(VirtualPc&, uint32_t)> also = {}) {
    FireSpan span;
    span.result = run_on_fresh_pc(demo_main, std::move(keys), [&](VirtualPc& pc, uint32_t frame) {
        if (!pc.graphics().chained()) {
            if (span.first == 0) {
                span.first = frame;
                span.polls_at_first = pc.keyboard().reads();
            }
            span.last = frame;
            span.polls_at_last = pc.keyboard().reads();
            ++span.unchained_frames;
        }
        if (also) also(pc, frame);
    });
    return span;
}

TEST(FireSequenceTest, TheFireAndItsFadeTake304FramesAnd239PollsThenTheCreditsFollow) {
    const FireSpan plain = run_and_find_fire();
    ASSERT_GT(plain.first, 0u);
    bool fire_palette_first = false;
    bool credits_after = false;
    const FireSpan span = run_and_find_fire({}, [&](VirtualPc& pc, uint32_t frame) {
        if (frame == plain.first)
            fire_palette_first = pc.dac().entries() == six_bit(fire_palette.data());
        if (frame == plain.last + 1)
            credits_after = pc.dac().entries() == six_bit(picture_block_4.data());
    });
    EXPECT_EQ(span.unchained_frames, kFireFramesWithFade);
    EXPECT_EQ(span.last - span.first + 1, kFireFramesWithFade);
    // The credits' first poll comes before the retrace after the fade's last one.
    EXPECT_EQ(span.polls_at_last - span.polls_at_first, 239u);
    EXPECT_TRUE(fire_palette_first);
    EXPECT_TRUE(credits_after);
    EXPECT_EQ(span.result.exit_code, 0);
}

TEST(FireSequenceTest, EscapeDuringTheFireEndsOnlyTheFire) {
    const FireSpan plain = run_and_find_fire();
    bool credits_after = false;
    // Down as the fire's first frame begins, up again before its fade is over.
    const FireSpan span = run_and_find_fire(
        keys_of({{plain.first, kScanEscapeDown}, {plain.first + 1, kScanEscapeUp}}),
        [&](VirtualPc& pc, uint32_t frame) {
            if (frame == plain.first + 1 + 64)
                credits_after = pc.dac().entries() == six_bit(picture_block_4.data());
        });
    EXPECT_EQ(span.first, plain.first);
    EXPECT_EQ(span.unchained_frames, 1u + 64u);
    EXPECT_TRUE(credits_after);
    EXPECT_EQ(span.result.frames, plain.result.frames - 239);
    EXPECT_EQ(span.result.polls, plain.result.polls - 238);
    EXPECT_EQ(span.result.console, plain.result.console);
    EXPECT_EQ(span.result.exit_code, 0);
}

TEST(FireSequenceTest, EscapeStillHeldAfterTheFadeEndsTheDemoAtTheCreditsFirstPoll) {
    const FireSpan plain = run_and_find_fire();
    const FireSpan span = run_and_find_fire(keys_of({{plain.first, kScanEscapeDown}}));
    EXPECT_EQ(span.result.frames, plain.first + 64);
    EXPECT_EQ(span.result.polls, plain.polls_at_first + 2);
    EXPECT_EQ(span.result.console, "The audience is inhaling...Exhale!");
    EXPECT_EQ(span.result.exit_code, 0);
}

TEST(FireSequenceTest, APinnedTimeOfDayGivesTheSameFireShotAsThisRun) {
    // The test host's time is 09:05:30.25; a frame well into the fire, while it is not faded.
    const uint32_t shot_frame = run_and_find_fire().first + 150;
    auto expected = std::make_unique<IndexedFrame>();
    run_and_find_fire({}, [&](VirtualPc& pc, uint32_t frame) {
        if (frame == shot_frame) scan_out(pc, *expected);
    });

    std::vector<std::vector<uint8_t>> shots;
    for (const char* time : {"09:05:30.25", "09:05:30.26"}) {
        testing::TempDir dir;
        const auto run = testing::run_retrace(
            {"--headless", "--time", time, "--shot", std::to_string(shot_frame), "--shot-dir", "."},
            dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", shot_frame);
        testing::DecodedPng png;
        ASSERT_TRUE(testing::decode_png((dir.path() / name).string(), png)) << name;
        shots.push_back(png.pixels);
    }
    const std::vector<uint8_t> here(expected->pixels.begin(),
                                    expected->pixels.begin() + kScreenBytes);
    EXPECT_EQ(shots[0], here);
    EXPECT_NE(shots[1], here);
    // Flames reach the top half of the screen by then.
    EXPECT_TRUE(std::any_of(here.begin(), here.begin() + kScreenBytes / 2,
                            [](uint8_t heat) { return heat > 152; }));
}

}  // namespace
}  // namespace retrace
