// Escape over whole runs: where the sequence polls, what a press does there, what is missed.
//
// The scenes are written down once, step by step with their frames and where they poll;
// every expectation (frames waited, polls made) is walked out of that table for the key
// schedule of the case, and the real program must agree.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "platform/ports.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::run_on_fresh_pc;

// Holds the whole run to a hand-written table of scenes, steps, frame counts and polling places.
// walk_the_table plays that table for one key schedule and returns the frames, the polls and the
// place where the run stops; the parameterised test runs demo_main with the same schedule and
// compares the counts. Schedules are built from first_frame and last_frame, so they move along
// when a step's length changes. Two plain tests tie the table to the run's known totals and to the
// driver's own scene table.
enum class Polls {
    kNever,
    kBeforeEachFrame,           // holds
    kAfterEachFrameButTheLast,  // trails, wobble, fire
    kAfterEveryFrame,           // rotation
};

enum class Press { kExits, kEndsTheLoop };

struct Step {
    const char* what;
    uint32_t frames;
    Polls polls;
    // Matters only for a step that polls. The fire alone overrides it: Escape there skips the rest
    // of its 240 frames, yet its fade still runs.
    Press press = Press::kExits;
};

struct Scene {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> kScenes = {
        {"opening", {{"hold 4 s", 239, Polls::kBeforeEachFrame}, {"fade", 64, Polls::kNever}}},
        {"title_1", {{"hold 2 s", 119, Polls::kBeforeEachFrame}, {"wipe", 200, Polls::kNever}}},
        {"title_2", {{"hold 2 s", 119, Polls::kBeforeEachFrame}, {"wipe", 200, Polls::kNever}}},
        {"trail_1", {{"trail", 450, Polls::kAfterEachFrameButTheLast}}},
        {"wobble",
         {{"sway", 512, Polls::kAfterEachFrameButTheLast},
          {"hold 1 s", 59, Polls::kBeforeEachFrame},
          {"fade", 64, Polls::kNever}}},
        {"rotation", {{"rotation", 765, Polls::kAfterEveryFrame}}},
        {"trail_2", {{"trail", 450, Polls::kAfterEachFrameButTheLast}}},
        {"fire",
         {{"fire", 240, Polls::kAfterEachFrameButTheLast, Press::kEndsTheLoop},
          {"fade", 64, Polls::kNever}}},
        {"credits", {{"hold 8 s", 479, Polls::kBeforeEachFrame}, {"fade", 64, Polls::kNever}}},
        {"finale",
         {{"scroll-in", 47, Polls::kNever},
          {"hold 6 s", 359, Polls::kBeforeEachFrame},
          {"fade", 64, Polls::kNever}}},
    };
    return kScenes;
}

const Scene& scene(const std::string& name) {
    for (const Scene& s : scenes()) {
        if (name == s.name) return s;
    }
    throw std::invalid_argument("no scene " + name);
}

// The frame number of the first frame of `step` in scene `name`.
uint32_t first_frame(const std::string& name, size_t step = 0) {
    uint32_t before = 0;
    for (const Scene& s : scenes()) {
        for (size_t i = 0; i < s.steps.size(); ++i) {
            // Earlier steps count at full length, so title_1's wipe starts at 303 + 119 + 1 = 423.
            // When Escape cuts the fire short, what follows comes earlier than these numbers say.
            if (name == s.name && i == step) return before + 1;
            before += s.steps[i].frames;
        }
    }
    throw std::invalid_argument("no scene " + name);
}

uint32_t last_frame(const std::string& name, size_t step = 0) {
    return first_frame(name, step) + scene(name).steps[step].frames - 1;
}

struct Outcome {
    uint32_t frames = 0;
    uint64_t polls = 0;
    std::string ends_in = "the end of the sequence";
};

// What port 60h reads once retrace `frame` has begun: the last code delivered by then.
uint8_t port_after(const KeySchedule& keys, uint32_t frame) {
    uint8_t code = 0;
    for (const KeyEvent& event : keys.events()) {
        // The port keeps one code, so a later event replaces an earlier one, even within the same
        // frame: down and up both at frame 0 leave the up code. This relies on the events being in
        // order of time.
        if (event.frame <= frame) code = event.scan_code;
    }
    return code;
}

Outcome walk_the_table(const KeySchedule& keys) {
    Outcome run;
    // Reads the port as of the frames waited so far, so a poll that belongs after a frame must
    // come after the frame count has gone up.
    auto escape_read = [&] {
        ++run.polls;
        return port_after(keys, run.frames) == kScanEscapeDown;
    };
    for (const Scene& s : scenes()) {
        for (const Step& step : s.steps) {
            for (uint32_t i = 1; i <= step.frames; ++i) {
                const std::string here = std::string(s.name) + ", " + step.what;
                // The key is read before the frame is waited for, so Escape held from the start
                // ends the run with 0 frames and 1 poll.
                if (step.polls == Polls::kBeforeEachFrame && escape_read()) {
                    run.ends_in = here;
                    return run;
                }
                ++run.frames;
                // A trail leaves its last frame unread, 449 polls for 450 frames, while the
                // rotation polls after all of its 765.
                const bool polls_after =
                    step.polls == Polls::kAfterEveryFrame ||
                    (step.polls == Polls::kAfterEachFrameButTheLast && i < step.frames);
                if (polls_after && escape_read()) {
                    if (step.press == Press::kExits) {
                        run.ends_in = here;
                        return run;
                    }
                    // Leaves only the frame loop, so the walk goes on with the fire's fade. A key
                    // still down is then found by the credits' first poll.
                    break;
                }
            }
        }
    }
    return run;
}

TEST(EscapePolicyTableTest, AddsUpToTheFullRun) {
    const Outcome full = walk_the_table({});
    EXPECT_EQ(full.frames, kFramesOfWholeRun);
    EXPECT_EQ(full.polls, 3787u);
    EXPECT_EQ(first_frame("finale"), 4558u - 470u + 1u);
}

TEST(EscapePolicyTableTest, AgreesWithTheDriversSceneTable) {
    // Here kScenes is the driver's table; the list of that name in scenes() is local to it. A
    // driver scene that the local table lacks makes first_frame throw.
    ASSERT_EQ(scenes().size(), kScenes.size());
    for (const SceneLength& length : kScenes) {
        EXPECT_EQ(first_frame(std::string(length.name)), first_frame_of(length.name))
            << length.name;
    }
}

struct Case {
    std::string name;  // a test name: letters, digits and underscores
    KeySchedule keys;
};

KeySchedule schedule(std::initializer_list<KeyEvent> events) {
    return testing::keys_of(events);
}

std::vector<Case> cases() {
    constexpr uint8_t kDown = kScanEscapeDown;
    constexpr uint8_t kUp = kScanEscapeUp;
    std::vector<Case> all = {
        {"no_key", {}},
        {"held_from_the_start", schedule({{0, kDown}})},
        {"released_before_the_first_poll", schedule({{0, kDown}, {0, kUp}})},
    };
    // Pressed at the first frame F of a hold, the key misses the poll before F and is read by the
    // next one, so the run still waits F frames: title_1 ends at 304.
    for (const Scene& s : scenes()) {
        all.push_back({std::string("at_the_first_frame_of_") + s.name,
                       schedule({{first_frame(s.name), kDown}})});
    }
    // The last frame of trail_1, 1391, has no poll after it, so the wobble reads that press after
    // frame 1392. The rotation does poll after its last frame, 2791, and ends there. A press in
    // the last fade is never read, and the run goes its full 4558 frames.
    const std::vector<Case> more = {
        {"during_a_wipe_then_released_before_the_next_poll",
         schedule(
             {{first_frame("title_1", 1) + 20, kDown}, {first_frame("title_1", 1) + 150, kUp}})},
        {"during_a_wipe_and_still_down_at_the_next_poll",
         schedule({{first_frame("title_1", 1) + 20, kDown}})},
        {"during_the_opening_fade_then_another_key",
         schedule({{first_frame("opening", 1) + 5, kDown}, {first_frame("opening", 1) + 9, 0x1E}})},
        {"pressed_and_released_between_two_polls_of_a_hold",
         schedule({{first_frame("credits") + 100, kDown}, {first_frame("credits") + 100, kUp}})},
        {"pressed_and_released_within_one_trail_frame",
         schedule({{first_frame("trail_2") + 30, kDown}, {first_frame("trail_2") + 30, kUp}})},
        {"on_the_last_frame_of_a_trail", schedule({{last_frame("trail_1"), kDown}})},
        {"on_the_last_frame_of_the_rotation", schedule({{last_frame("rotation"), kDown}})},
        {"during_the_fire_then_released_in_its_fade",
         schedule({{first_frame("fire") + 100, kDown}, {first_frame("fire", 1) + 10, kUp}})},
        {"during_the_fire_and_held", schedule({{first_frame("fire") + 100, kDown}})},
        {"on_the_last_frame_of_the_fire", schedule({{last_frame("fire"), kDown}})},
        {"during_the_scroll_in", schedule({{first_frame("finale") + 10, kDown}})},
        {"during_the_scroll_in_then_released",
         schedule({{first_frame("finale") + 10, kDown}, {first_frame("finale") + 40, kUp}})},
        {"during_the_last_fade", schedule({{first_frame("finale", 2), kDown}})},
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class EscapePolicyTest : public ::testing::TestWithParam<Case> {};

TEST_P(EscapePolicyTest, RunEndsWhereTheTableSays) {
    const Case& c = GetParam();
    const Outcome expected = walk_the_table(c.keys);
    const testing::RunResult run = run_on_fresh_pc(demo_main, c.keys);
    EXPECT_EQ(run.frames, expected.frames) << "expected to end in " << expected.ends_in;
    EXPECT_EQ(run.polls, expected.polls) << "expected to end in " << expected.ends_in;
    // The message and the exit code are the same however the run ends, by Escape or not.
    EXPECT_EQ(run.console, "The audience is inhaling...Exhale!");
    EXPECT_EQ(run.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(WholeRun, EscapePolicyTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace retrace
