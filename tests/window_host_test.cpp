// The window host under SDL's dummy video driver: keys, host keys, closing, pacing, the end.
#include "host/window/window_host.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "host/core/host_error.hpp"
#include "host/window/sdl_window.hpp"
#include "platform/ports.hpp"
#include "primitives/frame_clock.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

size_t entries_in(const std::filesystem::path& folder) {
    std::error_code missing;
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder, missing))
        ++count;
    return count;
}

class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_.path());
        // F12 screenshots go under HOME: a fresh one for each test.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            if (value) previous_environment_[name] = value;
        }
        setenv("HOME", directory_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        std::filesystem::current_path(previous_directory_);
        unsetenv("SDL_VIDEODRIVER");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const auto previous = previous_environment_.find(name);
            if (previous == previous_environment_.end()) {
                unsetenv(name);
            } else {
                setenv(name, previous->second.c_str(), 1);
            }
        }
    }
    const std::filesystem::path& directory() const { return directory_.path(); }

  private:
    testing::TempDir directory_;
    std::filesystem::path previous_directory_;
    std::map<std::string, std::string> previous_environment_;
};

void push_key(SDL_Scancode key, bool down, uint16_t modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

double seconds_since(Nanoseconds start) {
    return static_cast<double>(monotonic_now() - start) / 1e9;
}

constexpr double kPeriod = 14'368'000'000.0 / 1007 / 1e9;

// What the test programs saw of port 60h after each step.
std::vector<uint8_t> port_seen;
uint32_t last_frame_seen = 0;

void read_port(VirtualPc& pc) {
    port_seen.push_back(pc.in(kKeyboardData));
}

void typing_program(VirtualPc& pc) {
    wait_retrace(pc);
    push_key(SDL_SCANCODE_A, true);
    read_port(pc);  // typed, but the next retrace has not begun: nothing yet
    wait_retrace(pc);
    read_port(pc);
    push_key(SDL_SCANCODE_F12, true);
    push_key(SDL_SCANCODE_F12, false);
    push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    push_key(SDL_SCANCODE_RETURN, true, KMOD_LALT, true);
    push_key(SDL_SCANCODE_RETURN, false);
    wait_retrace(pc);
    read_port(pc);  // the host's keys never reach the port
    push_key(SDL_SCANCODE_A, false);
    push_key(SDL_SCANCODE_UP, true);
    wait_retrace(pc);
    read_port(pc);  // all codes in order, so the port holds the last: E0 48
    push_key(SDL_SCANCODE_UP, false);
    push_key(SDL_SCANCODE_ESCAPE, true);
    push_key(SDL_SCANCODE_ESCAPE, true, KMOD_NONE, true);
    wait_retrace(pc);
    read_port(pc);  // a repeat sends the make code again
    push_key(SDL_SCANCODE_RETURN, true);
    wait_retrace(pc);
    read_port(pc);  // Enter without Alt is the program's
}

TEST_F(WindowHostTest, TypedKeysArriveAtTheNextRetraceAndHostKeysNever) {
    port_seen.clear();
    Options options;
    options.exit_at_end = true;
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, typing_program), 0);
    EXPECT_EQ(port_seen, (std::vector<uint8_t>{0x00, 0x1E, 0x1E, 0x48, 0x01, 0x1C}));
    EXPECT_TRUE(std::filesystem::exists(directory() / "retrace" / "retrace-f00003.png"))
        << "F12 saved frame 3, on screen as it was pressed, in the home's fallback folder";
    EXPECT_EQ(entries_in(directory() / "retrace"), 1u);
    EXPECT_FALSE(std::filesystem::exists(directory() / "retrace-f00003.png")) << "not in the cwd";
}

// Polls for Escape as the demo does, after each retrace; a tap comes between two of them.
void tapped_while_polling(VirtualPc& pc) {
    last_frame_seen = 0;
    for (uint32_t frame = 1; frame <= 40; ++frame) {
        if (frame == 10) {
            push_key(SDL_SCANCODE_ESCAPE, true);
            push_key(SDL_SCANCODE_ESCAPE, false);
        }
        wait_retrace(pc);
        if (pc.in(kKeyboardData) == 0x01) {
            last_frame_seen = pc.frames();
            return;
        }
    }
}

TEST_F(WindowHostTest, AKeyTappedWithinOneRetraceIsSeenGoingDown) {
    Options options;
    options.exit_at_end = true;
    options.keys_out_file = "typed.txt";
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, tapped_while_polling), 0);
    EXPECT_EQ(last_frame_seen, 10u) << "the make code stays for the poll after the retrace";
    std::ifstream typed("typed.txt");
    std::stringstream text;
    text << typed.rdbuf();
    EXPECT_EQ(text.str(), "10:01\n") << "the break waits for a retrace the run never reached";
}

void two_screenshots_in_one_frame(VirtualPc& pc) {
    wait_retrace(pc);
    push_key(SDL_SCANCODE_F12, true);
    push_key(SDL_SCANCODE_F12, false);
    push_key(SDL_SCANCODE_F12, true);
    push_key(SDL_SCANCODE_F12, false);
    wait_retrace(pc);
    wait_retrace(pc);
}

TEST_F(WindowHostTest, EachF12PressSavesItsOwnFileAndNoneReplacesAnother) {
    const auto folder = directory() / "chosen";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "retrace-f00002-2.png") << "the user's\n";
    Options options;
    options.exit_at_end = true;
    options.shot_dir = folder.string();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, two_screenshots_in_one_frame), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "retrace-f00002.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "retrace-f00002-3.png"));
    EXPECT_EQ(entries_in(folder), 3u);
    std::ifstream kept(folder / "retrace-f00002-2.png");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "the user's\n");
}

void screenshot_then_frames(VirtualPc& pc) {
    wait_retrace(pc);
    push_key(SDL_SCANCODE_F12, true);
    for (int i = 0; i < 5; ++i)
        wait_retrace(pc);
    last_frame_seen = pc.frames();
}

TEST_F(WindowHostTest, ScreenshotsGoToThePicturesFolderOrToTheShotDirectory) {
    std::filesystem::create_directory(directory() / ".config");
    std::ofstream(directory() / ".config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    Options options;
    options.exit_at_end = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, screenshot_then_frames), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const auto saved = directory() / "Bilder" / "retrace" / "retrace-f00002.png";
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_NE(said.find("retrace: saved " + saved.string() + "\n"), std::string::npos) << said;

    options.shot_dir = (directory() / "chosen").string();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, screenshot_then_frames), 0);
    EXPECT_TRUE(std::filesystem::exists(directory() / "chosen" / "retrace-f00002.png"));
    EXPECT_EQ(entries_in(directory() / "Bilder" / "retrace"), 1u);
}

TEST_F(WindowHostTest, AScreenshotThatCannotBeWrittenDoesNotStopThePlay) {
    // A folder under a plain file cannot be made, even by root.
    std::ofstream(directory() / "plain-file") << "x";
    setenv("HOME", (directory() / "plain-file").c_str(), 1);
    last_frame_seen = 0;
    Options options;
    options.exit_at_end = true;
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, screenshot_then_frames), 0);
    EXPECT_EQ(last_frame_seen, 6u);
}

void closing_program(VirtualPc& pc) {
    for (uint32_t frame = 1; frame <= 100; ++frame) {
        if (frame == 4) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        wait_retrace(pc);
        last_frame_seen = pc.frames();
    }
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunAtOnceWithExitCodeZero) {
    last_frame_seen = 0;
    Options options;
    options.exit_at_end = false;  // no wait for a key either
    const Nanoseconds start = monotonic_now();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, closing_program), 0);
    EXPECT_EQ(last_frame_seen, 3u) << "the retrace that saw the close did not return";
    EXPECT_LT(seconds_since(start), 1.0);
}

void stalling_program(VirtualPc& pc) {
    for (int frame = 1; frame <= 20; ++frame) {
        wait_retrace(pc);
        if (frame == 10) {
            // The program's work runs long: 3.5 retraces go by unseen.
            const Nanoseconds until = monotonic_now() + 50'000'000;
            while (monotonic_now() < until) {
            }
        }
    }
}

std::vector<std::vector<std::string>> read_rows(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;)
            row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(WindowHostTest, RetracesKeepTheGridAndAStallIsNotCaughtUp) {
    Options options;
    options.exit_at_end = true;
    options.frame_times_file = "times.txt";
    const Nanoseconds start = monotonic_now();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, stalling_program), 0);
    const double elapsed = seconds_since(start);
    // 20 frames and the 3 lost to the stall, each a full period from the first.
    EXPECT_GE(elapsed, 23 * kPeriod);

    const auto rows = read_rows(directory() / "times.txt");
    ASSERT_EQ(rows.size(), 20u);
    int back_to_back = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::stoul(rows[i][0]), i + 1);
        if (i == 0) continue;
        const double interval = (std::stod(rows[i][1]) - std::stod(rows[i - 1][1])) / 1000;
        if (interval < kPeriod / 4) ++back_to_back;
        if (i == 10) {
            EXPECT_GT(interval, 0.050) << "the stall";
        }
    }
    // Catching up would hand over the three missed retraces at once. A busy machine may wake
    // the host late once, so one short interval is no burst.
    EXPECT_LE(back_to_back, 1);
}

void one_cell_then_every_cell(VirtualPc& pc) {
    for (int frame = 1; frame <= 8; ++frame) {
        if (frame == 3) {
            pc.text().write(0, '#');
            pc.text().write(1, 0x4E);
        }
        if (frame == 6) pc.text().clear('%', 0x1F);
        wait_retrace(pc);
    }
}

TEST_F(WindowHostTest, FrameTimesGiveTheAreaEachPresentUpdated) {
    Options options;
    options.exit_at_end = true;
    options.frame_times_file = "times.txt";
    ASSERT_EQ(run_in_window(*sdl_window_device(), options, one_cell_then_every_cell), 0);
    const auto rows = read_rows(directory() / "times.txt");
    ASSERT_EQ(rows.size(), 8u);
    const auto area_of = [&](size_t frame) {
        const auto& row = rows[frame - 1];
        EXPECT_EQ(row.size(), 7u) << "frame " << frame << " was drawn";
        std::array<int, 4> area{};
        for (size_t i = 0; i < area.size() && 3 + i < row.size(); ++i)
            area[i] = std::stoi(row[3 + i]);
        return area;
    };
    // Every cell changed: the whole picture. One cell: a corner of it, a cell wide.
    const auto whole = area_of(6);
    const auto cell = area_of(3);
    EXPECT_GT(whole[2], 0);
    EXPECT_GT(whole[3], 0);
    EXPECT_EQ(cell[0], whole[0]);
    EXPECT_EQ(cell[1], whole[1]);
    EXPECT_GT(cell[2], 0);
    EXPECT_LE(cell[2], whole[2] / 8);
    EXPECT_LE(cell[3], whole[3] / 8);
    for (const auto& row : rows) {
        if (row.size() == 3) {
            EXPECT_EQ(row[2], "-") << "a frame not drawn has no area";
        }
    }
}

void failing_after_frames(VirtualPc& pc) {
    for (int i = 0; i < 5; ++i)
        wait_retrace(pc);
    throw HostError{"the run failed half way"};
}

TEST_F(WindowHostTest, FrameTimesReplaceAFileOnlyAfterARunThatSucceeded) {
    std::ofstream(directory() / "times.txt") << "kept\n";
    Options options;
    options.exit_at_end = true;
    options.frame_times_file = "times.txt";
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, failing_after_frames), 1);
    std::ifstream kept(directory() / "times.txt");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "kept\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary left";

    options.frame_times_file = "/dev/full";
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, stalling_program), 1)
        << "a failed write is no success";
}

void unseen_then_played(VirtualPc& pc) {
    for (uint32_t frame = 1; frame <= 310; ++frame) {
        if (frame == 100 || frame == 305) push_key(SDL_SCANCODE_ESCAPE, true);
        if (frame == 101) push_key(SDL_SCANCODE_ESCAPE, false);
        wait_retrace(pc);
        port_seen.push_back(pc.in(kKeyboardData));
    }
}

TEST_F(WindowHostTest, StartAtRunsUnseenUntilTheSceneAndDropsKeysTypedBefore) {
    port_seen.clear();
    Options options;
    options.exit_at_end = true;
    options.start_at = "title_1";   // frame 304
    options.keys.add({200, 0x2C});  // a scripted key is part of the run, seen or not
    const Nanoseconds start = monotonic_now();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, unseen_then_played), 0);
    const double elapsed = seconds_since(start);
    EXPECT_LT(elapsed, 150 * kPeriod) << "303 frames ran on the virtual clock";
    EXPECT_GE(elapsed, 7 * kPeriod) << "frames 304 to 310 in real time";
    ASSERT_EQ(port_seen.size(), 310u);
    EXPECT_EQ(port_seen[100 - 1], 0x00) << "Escape typed before play is dropped";
    EXPECT_EQ(port_seen[200 - 1], 0x2C);
    EXPECT_EQ(port_seen[304 - 1], 0x2C);
    EXPECT_EQ(port_seen[305 - 1], 0x01) << "typed during play, seen as the next retrace begins";
}

void quick_program(VirtualPc& pc) {
    wait_retrace(pc);
    last_frame_seen = pc.frames();
}

TEST_F(WindowHostTest, AfterTheEndTheScreenStaysUntilAKeyThatIsNotTheHosts) {
    Options options;
    const Nanoseconds start = monotonic_now();
    std::atomic<bool> ended = false;
    std::thread desktop([&ended] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        push_key(SDL_SCANCODE_F12, true);
        push_key(SDL_SCANCODE_F12, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Space until the run has ended, then a close after 10 s: a lost event cannot leave the
        // test waiting for ever.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended) {
            push_key(SDL_SCANCODE_SPACE, true);
            push_key(SDL_SCANCODE_SPACE, false);
            if (std::chrono::steady_clock::now() > give_up) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, quick_program), 0);
    ended = true;
    desktop.join();
    EXPECT_GE(seconds_since(start), 0.3) << "F12 alone does not end the wait";
    EXPECT_LT(seconds_since(start), 10.0) << "a key ends the wait";
    EXPECT_EQ(entries_in(directory() / "retrace"), 1u) << "F12 saved the DOS screen";

    options.exit_at_end = true;
    const Nanoseconds again = monotonic_now();
    EXPECT_EQ(run_in_window(*sdl_window_device(), options, quick_program), 0);
    EXPECT_LT(seconds_since(again), 1.0) << "no wait for a key";
}

void never_runs(VirtualPc&) {
    last_frame_seen = 12345;
}

TEST_F(WindowHostTest, WithoutAVideoDriverTheProgramNeverStarts) {
    setenv("SDL_VIDEODRIVER", "nonexistent", 1);
    last_frame_seen = 0;
    EXPECT_EQ(run_in_window(*sdl_window_device(), Options{}, never_runs), 1);
    EXPECT_EQ(last_frame_seen, 0u);
}

}  // namespace
}  // namespace retrace
