// Key storms: random schedules of any scan code end every run cleanly, and the same way twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/shots/frame_crc_list.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

constexpr char kOutput[] = "The audience is inhaling...Exhale!";
constexpr uint32_t kLastKeyFrame = 4600;

// A storm: `count` events at random frames from 0 to 4,600, any code 00 to FF, some of them
// preceded by the E0 prefix of an extended key.
KeySchedule storm(uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint32_t> frame(0, kLastKeyFrame);
    std::uniform_int_distribution<int> code(0x00, 0xFF);
    std::bernoulli_distribution extended(0.2);
    KeySchedule keys;
    for (int i = 0; i < count; ++i) {
        const uint32_t at = frame(random);
        if (extended(random)) keys.add({at, 0xE0});
        keys.add({at, static_cast<uint8_t>(code(random))});
    }
    return keys;
}

struct StormRun {
    testing::RunResult result;
    std::string crc_list;
};

// One run, its --frame-crc list written as the headless host writes it.
StormRun play(const KeySchedule& keys) {
    testing::TempDir dir;
    const std::string path = (dir.path() / "crc.txt").string();
    StormRun run;
    FrameCrcList crcs(path);
    crcs.open();
    run.result = testing::run_on_fresh_pc(
        demo_main, keys, [&](VirtualPc& pc, uint32_t frame) { crcs.capture(pc, frame); });
    crcs.finish();
    crcs.commit();
    run.crc_list = testing::read_file(path);
    return run;
}

struct Storm {
    uint32_t seed;
    int events;
};

class KeyStormTest : public ::testing::TestWithParam<Storm> {};

TEST_P(KeyStormTest, EndsCleanlyAndTheSameWayTwice) {
    const KeySchedule keys = storm(GetParam().seed, GetParam().events);
    const StormRun first = play(keys);
    const StormRun second = play(keys);
    EXPECT_EQ(first.result.exit_code, 0);
    EXPECT_EQ(first.result.console, kOutput);
    EXPECT_GT(first.result.frames, 0u);
    EXPECT_EQ(std::count(first.crc_list.begin(), first.crc_list.end(), '\n'), first.result.frames)
        << "one line per retrace";
    EXPECT_EQ(second.result.exit_code, first.result.exit_code);
    EXPECT_EQ(second.result.frames, first.result.frames);
    EXPECT_EQ(second.result.polls, first.result.polls);
    EXPECT_EQ(second.result.console, first.result.console);
    EXPECT_EQ(second.crc_list, first.crc_list) << "the run is deterministic";
}

// Sparse storms leave scenes time to play; dense ones hit every wait with keys.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, KeyStormTest,
                         ::testing::Values(Storm{1, 3}, Storm{2, 8}, Storm{3, 20}, Storm{4, 60},
                                           Storm{5, 200}, Storm{6, 1000}, Storm{7, 5}, Storm{8, 40},
                                           Storm{9, 400}, Storm{10, 2}));

}  // namespace
}  // namespace retrace
