// The executable's window without a real display: SDL's dummy driver, and no driver at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include "spawned_retrace.hpp"

namespace retrace {
namespace {

using namespace std::chrono_literals;
using testing::EnvironmentChanges;
using testing::run_retrace_with;

// Runs the real executable as a child process and judges it by exit code, output and time. Here
// Escape at frame 70 ends the demo, so the stats must open with that count.
TEST(WindowRunTest, DummyDriverPlaysInRealTimeAndEndsWithTheProgram) {
    const EnvironmentChanges dummy{{"SDL_VIDEODRIVER", "dummy"}};
    const auto start = std::chrono::steady_clock::now();
    const auto result = run_retrace_with(
        {"--key", "70:01", "--exit-at-end", "--stats", "--time", "12:00:00.00"}, dummy, 30s);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(result) << "did not end";
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->out, "The audience is inhaling...Exhale!");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(result->err.rfind("frames=70 ", 0), 0u) << result->err;
    EXPECT_NE(result->err.find(" exit=0\n"), std::string::npos) << result->err;
    // Only a lower bound: 70 x 14.268 ms is 998.76 ms, and a loaded machine may take longer. A run
    // that skipped pacing would end well before it.
    EXPECT_GE(elapsed, 70 * 14'268'000ns) << "70 retraces at 70.086 Hz";
}

TEST(WindowRunTest, ASignalMidPlayEndsWithItsCodeAndLeavesNoUnfinishedFile) {
    testing::TempDir dir;
    testing::SpawnedRetrace run({"--frame-times", "times.txt", "--key", "3000:01"},
                                {{"SDL_VIDEODRIVER", "dummy"}}, dir.path());
    const auto until = std::chrono::steady_clock::now() + 10s;
    // The first entry in the folder shows that the child has begun its output, so the signal lands
    // in a run with a file to clean up. A fixed sleep alone could fire before that.
    while (dir.entries() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(200ms);
    run.signal(SIGTERM);
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result) << "SIGTERM ends it at once";
    // The shell's convention for death by signal: SIGTERM is 15, so 143.
    EXPECT_EQ(result->exit_code, 128 + SIGTERM);
    EXPECT_EQ(dir.entries(), 0u) << "the frame times were not finished";
}

TEST(WindowRunTest, WithoutAWindowItSaysSoOnOneLineAndExitsOne) {
    struct Case {
        const char* name;
        EnvironmentChanges environment;
    };
    const Case cases[] = {
        {"no such video driver", {{"SDL_VIDEODRIVER", "nonexistent"}}},
        {"no display at all",
         {{"SDL_VIDEODRIVER", std::nullopt},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", "/nonexistent"}}},
        {"no display and no runtime folder",
         {{"SDL_VIDEODRIVER", std::nullopt},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", std::nullopt}}},
    };
    for (const Case& c : cases) {
        const auto result = run_retrace_with({"--key", "0:01"}, c.environment, 30s);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->exit_code, 1) << c.name;
        EXPECT_TRUE(result->out.empty()) << c.name << ": no frame ran";
        EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 1)
            << c.name << ": one line, no library's own before it: " << result->err;
        // Takes the last line: the search starts at size - 2 to pass over the closing newline.
        // With a single line it finds nothing, and npos + 1 wraps to 0, which yields the whole
        // text.
        const std::string line =
            result->err.substr(result->err.rfind('\n', result->err.size() - 2) + 1);
        EXPECT_EQ(line.rfind("retrace: cannot open a window: ", 0), 0u)
            << c.name << ": " << result->err;
        EXPECT_NE(
            line.find(
                "; use --headless to run without one, or --headless --record FILE for a video\n"),
            std::string::npos)
            << c.name;
    }
}

}  // namespace
}  // namespace retrace
