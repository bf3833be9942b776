// The real window under Xvfb: it plays, shows the picture at 4:3, and keeps the DOS screen.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>

#include "driver/scene_table.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/difference_view.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/scrub_thumbnails.hpp"
#include "host/study/study_screen.hpp"
#include "host/window/sharp_scaler.hpp"
#include "png_reader.hpp"
#include "spawned_retrace.hpp"
#include "test_host.hpp"
#include "xtest_keyboard.hpp"
#include "xvfb_display.hpp"

namespace retrace {
namespace {

using namespace std::chrono_literals;
using testing::DecodedPng;
using testing::EnvironmentChanges;
using testing::SpawnedRetrace;
using testing::TempDir;
using testing::XvfbDisplay;

// Runs the real program on a private X server and checks what reaches the screen, its output and
// its files. Each test starts a child process, waits until the screen is lit or a message appears,
// may send key or pointer events, and compares the result with a headless run or with a picture
// drawn in the test. Child and test share only the display and the scratch folder, so progress is
// found by polling with a deadline. The tests that press keys skip themselves where the X test
// library is missing.
class XvfbWindowTest : public ::testing::Test {
  protected:
    // A missing tool skips the test, but an installed server that gives no display name fails it.
    // The server is a member, so it has already been started, or has failed to start, when this
    // runs.
    void SetUp() override {
        if (!std::filesystem::exists(testing::kXvfb) ||
            !std::filesystem::exists(testing::kImport)) {
            GTEST_SKIP() << "needs Xvfb and ImageMagick's import (tools/install_deps.sh)";
        }
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
    }
    EnvironmentChanges environment() const { return environment(display_); }
    // Static and given its display, because the panel tests start a second server of another size
    // and must point the child at that one.
    static EnvironmentChanges environment(const XvfbDisplay& display) {
        // On X11, SDL starts the desktop bus, whose library leaks by design under LSan.
        return {{"DISPLAY", display.name()},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"LSAN_OPTIONS", "suppressions=" RETRACE_SOURCE_DIR "/tests/lsan.supp"}};
    }
    // The screen's pixel at (x, y) as 0xRRGGBB.
    static uint32_t rgb(const DecodedPng& image, int x, int y) {
        // Three bytes a pixel, row by row: in an image 640 wide, (2, 1) starts at byte (640 + 2) *
        // 3 = 1926. This holds only for captures, which are 8-bit RGB; the program's own shots are
        // palette indices.
        const uint8_t* p = &image.pixels[static_cast<size_t>((y * image.width + x) * 3)];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    // Waits until the screen shows anything but black; false after `limit`.
    bool capture_when_lit(const std::filesystem::path& png, DecodedPng& image,
                          std::chrono::milliseconds limit) const {
        // One lit pixel is enough, so this tells that something is drawn, not that a given frame
        // has been reached. Tests that need a certain frame have to seek to it and keep polling.
        return display_.capture_until(png, image, limit, [](const DecodedPng& screen) {
            for (int y = 0; y < screen.height; ++y) {
                for (int x = 0; x < screen.width; ++x) {
                    if (rgb(screen, x, y) != 0) return true;
                }
            }
            return false;
        });
    }
    // Starts the window in study mode at 640×480, types `keys` once it shows a picture, and
    // captures the screen until `wrong` finds no pixel amiss there, for at most 20 s.
    void study_until_right(const std::function<void(testing::XTestKeyboard&)>& keys,
                           const std::function<int(const DecodedPng&)>& wrong, const char* what) {
        // At scale 2 the window is as large as the display, so window and screen coordinates are
        // the same and `wrong` can index by screen position.
        SpawnedRetrace run({"--study", "--time", "09:05:30.25", "--scale", "2"}, environment(),
                           scratch_.path());
        testing::XTestKeyboard keyboard(display_.name());
        // Skipping, like a failed ASSERT, returns from this helper only and not from the test that
        // called it. Callers therefore make this call their last step.
        if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
        DecodedPng screen;
        ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
        keys(keyboard);
        // Starts at -1 so that a run in which no usable capture was ever taken fails, rather than
        // passing as zero pixels amiss.
        int amiss = -1;
        // Key events and seeks take effect some time after they are sent, so early captures may
        // still show the previous frame. Each one is judged afresh, and the first that matches in
        // full ends the loop.
        for (const auto until = std::chrono::steady_clock::now() + 20s;
             amiss != 0 && std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(50ms)) {
            // The width is checked before `wrong` runs, since the callers' expected pictures are
            // arrays of 640 x 480 entries.
            if (display_.capture(scratch_.path() / "screen.png", screen) && screen.width == 640)
                amiss = wrong(screen);
        }
        EXPECT_EQ(amiss, 0) << what;
        run.signal(SIGTERM);
        ASSERT_TRUE(run.wait_for(10s));
    }

    // Twice 320x240, so that --scale 2 covers the screen exactly, with no border to allow for.
    XvfbDisplay display_{640, 480};
    TempDir scratch_;
};

// The scripted Escape at frame 100 goes through the same window loop as live play, so the count in
// the stats shows that the key arrived at its frame and not a retrace later.
TEST_F(XvfbWindowTest, PlaysWithScriptedKeysAndEndsWithTheProgram) {
    SpawnedRetrace run({"--key", "100:01", "--exit-at-end", "--stats"}, environment());
    const auto result = run.wait_for(60s);
    ASSERT_TRUE(result) << "did not end";
    EXPECT_EQ(result->exit_code, 0) << result->err;
    EXPECT_EQ(result->out, "The audience is inhaling...Exhale!");
    EXPECT_EQ(result->err.rfind("frames=100 ", 0), 0u) << result->err;
}

// Both runs show the held title picture, one as a palette image from the headless shot and one as
// screen pixels. Going through the shot's palette checks the window's scaling and its colours
// together.
TEST_F(XvfbWindowTest, TitlePictureFillsTheWindowAtFourByThreeInTheShotsColours) {
    // The reference: the same frame of the title hold, shot headless.
    const auto shot = testing::run_retrace(
        {"--headless", "--key", "320:01", "--shot", "320", "--shot-dir", scratch_.path().string()});
    ASSERT_EQ(shot.exit_code, 0);
    DecodedPng reference;
    ASSERT_TRUE(testing::decode_png((scratch_.path() / "frame-00320.png").string(), reference));
    ASSERT_EQ(reference.width, 320);

    // --scale 2 makes the window 640×480, the whole screen of this display.
    SpawnedRetrace run(
        {"--start-at", "title_1", "--scale", "2", "--key", "400:01", "--exit-at-end"},
        environment());
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);

    // Columns double exactly; a row shows one source row, or blends two at an edge. Where it
    // shows one, every pixel is that source pixel, 6-bit colour widened (within rounding).
    const std::vector<retrace::AxisTap> rows = retrace::plan_axis(200, 480);
    std::set<uint32_t> colours;
    int checked = 0;
    for (int y = 0; y < 480; ++y) {
        // 200 rows on 480 is 2.4 screen rows to a source row. Screen row 2 straddles the edge at
        // 2.4 and mixes source rows 0 and 1, so it equals neither and is left out; rows 0 and 1
        // show source row 0 alone.
        if (rows[y].weight != 0) continue;
        for (int x = 0; x < 640; ++x) {
            // Halving x undoes the doubled columns: screen pixels 8 and 9 both come from source
            // column 4.
            const auto& entry = reference.palette[reference.pixels[rows[y].first * 320 + x / 2]];
            const uint32_t seen = rgb(screen, x, y);
            colours.insert(seen);
            for (int channel = 0; channel < 3; ++channel) {
                // Channel 0 is red in the top byte, so the shifts are 16, 8 and 0, in the order of
                // a palette entry.
                const int shown = static_cast<int>(seen >> (16 - 8 * channel) & 0xFF);
                ASSERT_NEAR(shown, entry[channel], 2) << x << "," << y;
            }
            ++checked;
        }
    }
    // Guards against a scaler that blends nearly everything and leaves little to compare. Every 12
    // screen rows hold 5 source rows whose edges cut 4 of them, which leaves 8 in 12, or 320 of
    // the 480 rows, above the 300 asked for.
    EXPECT_GT(checked, 640 * 300);
    EXPECT_GT(colours.size(), 16u) << "the picture, not a blank";
    const auto result = run.wait_for(60s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exit_code, 0);
}

// Runs without --exit-at-end, so the end of the demo must not end the process. The only way to
// know that the demo is over is its text on stdout, which is read while the child still runs.
TEST_F(XvfbWindowTest, DosScreenStaysAfterTheEndUntilTheWindowCloses) {
    SpawnedRetrace run({"--key", "30:01"}, environment());
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (run.out_so_far().find("Exhale!") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(run.out_so_far(), "The audience is inhaling...Exhale!");
    // Gives a process that is about to exit the time to do so; asked straight after the text
    // appeared, it would still be running either way.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(run.running()) << "waits for a key as DOS would";
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "dos.png", screen, 5s)) << "the text is shown";

    run.signal(SIGTERM);  // a session ending or a service manager stopping it
    const auto result = run.wait_for(5s);
    ASSERT_TRUE(result) << "SIGTERM ends it at once";
    EXPECT_EQ(result->exit_code, 128 + SIGTERM) << "a terminated run is no success";
}

// Walks to one frame by typed number, by single steps both ways and by steps of ten, then saves it
// with F12. Since every step is relative, one lost or doubled key would end on another frame and
// so under another file name.
TEST_F(XvfbWindowTest, StudyKeysPauseStepBackAndSeekToTheExactFrame) {
    // The file names below spell this frame out as 00298, so they have to change along with it.
    constexpr uint32_t kTarget = 298;
    const auto shot =
        testing::run_retrace({"--headless", "--time", "21:07:45.10", "--shot",
                              std::to_string(kTarget), "--shot-dir", scratch_.path().string()});
    ASSERT_EQ(shot.exit_code, 0);
    DecodedPng reference;
    ASSERT_TRUE(testing::decode_png((scratch_.path() / "frame-00298.png").string(), reference));

    // The clock must be the reference run's, or the two could draw different pictures. Both write
    // to the same folder without a clash, as shots are named frame-N and F12's pictures
    // retrace-fN.
    SpawnedRetrace run({"--study", "--time", "21:07:45.10", "--scale", "2", "--stats", "--shot-dir",
                        scratch_.path().string()},
                       environment(), scratch_.path());
    testing::XTestKeyboard keyboard(display_.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    keyboard.tap('g');
    keyboard.type("300");
    keyboard.tap(testing::XTestKeyboard::kReturn);  // 300
    for (int i = 0; i < 3; ++i)
        keyboard.tap('.');  // 303, straight from the pause
    for (int i = 0; i < 5; ++i)
        keyboard.tap(',');    // 298, back through seeks
    keyboard.tap('.', true);  // 308
    keyboard.tap(',', true);  // 298
    keyboard.tap(testing::XTestKeyboard::kF12);
    const auto until = std::chrono::steady_clock::now() + 20s;
    // The name carries the frame on screen.
    while (run.err_so_far().find("retrace-f00298.png") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    DecodedPng saved;
    ASSERT_TRUE(testing::decode_png((scratch_.path() / "retrace-f00298.png").string(), saved))
        << run.err_so_far();
    // The screenshot is the frame itself, the overlay nowhere in it.
    EXPECT_EQ(saved.palette, reference.palette);
    // The mapping below has 1600 and 1200 written into it, so another width would index the wrong
    // pixels.
    ASSERT_EQ(saved.width, 1600);
    // Compares palette indices, each saved pixel against the reference pixel it falls on by
    // integer division. With a reference 320 wide, x = 7 gives 7 * 320 / 1600 = 1. The reference's
    // own size is used, as text and graphics screens need not have the same one.
    int differing = 0;
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x)
            differing +=
                saved.pixels[static_cast<size_t>(y * 1600 + x)] !=
                reference.pixels[static_cast<size_t>(
                    (y * reference.height / 1200) * reference.width + x * reference.width / 1600)];
    EXPECT_EQ(differing, 0);

    // F9 leaves the study and play goes on until the window closes.
    keyboard.tap(testing::XTestKeyboard::kF9);
    // Time for the key to act, so that a run ended by F9 would be noticed by the next check.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(run.running());
    run.signal(SIGTERM);
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exit_code, 128 + SIGTERM) << result->err;
    // The first and the last occurrence are at the same place, so seeking back and forth and then
    // being stopped did not print the stats twice.
    EXPECT_EQ(result->err.find("polls="), result->err.rfind("polls=")) << "stats once";
}

// M and B mark a clip across a scheduled Escape in the fire, E saves it beside the screenshots
// (again under a second name), and each equals what --from, --to and --record make headless.
TEST_F(XvfbWindowTest, EExportsTheMarkedClipAsTheCommandLineRecordsIt) {
    // Escape goes down at 3420 and up at 3421, 81 being 01 with the release bit set. Window and
    // headless runs are both built from this list, so they cannot drift apart in clock or keys.
    const std::vector<std::string> run_keys = {"--time",  "21:07:45.10", "--key",
                                               "3420:01", "--key",       "3421:81"};
    std::vector<std::string> window_arguments = run_keys;
    window_arguments.insert(window_arguments.end(),
                            {"--study", "--scale", "1", "--shot-dir", scratch_.path().string()});
    SpawnedRetrace run(window_arguments, environment(), scratch_.path());
    testing::XTestKeyboard keyboard(display_.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    // G opens the entry of a frame number, the digits fill it and Return seeks there.
    const auto go_to = [&](const char* frame) {
        keyboard.tap('g');
        keyboard.type(frame);
        keyboard.tap(testing::XTestKeyboard::kReturn);
    };
    go_to("3430");
    keyboard.tap('b');
    go_to("3410");
    keyboard.tap('m');  // A after B: the clip runs from the earlier mark
    // Waits for the program to name the file on stderr, not for the file to exist, which could be
    // seen half written. The first clip's name is not part of the second's, because of the -2
    // before the extension, so the two waits cannot be confused.
    const auto saved = [&](const char* name, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (run.err_so_far().find(name) == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        // Looks once more after the loop, so that a message arriving during the last sleep still
        // counts.
        return run.err_so_far().find(name) != std::string::npos;
    };
    keyboard.tap('e');
    ASSERT_TRUE(saved("retrace-f03410-f03430.apng", 30s)) << run.err_so_far();
    keyboard.tap('e');
    ASSERT_TRUE(saved("retrace-f03410-f03430-2.apng", 30s)) << "a second E takes no file's place";
    // Closing by the window's button is an ordinary end with exit code 0, unlike the 143 of the
    // tests that stop the program with SIGTERM.
    ASSERT_TRUE(keyboard.close_window("retrace"));
    const auto window = run.wait_for(10s);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->exit_code, 0) << window->err;

    std::vector<std::string> headless = run_keys;
    headless.insert(headless.end(),
                    {"--headless", "--from", "3410", "--to", "3430", "--record", "line.apng"});
    const auto line = testing::run_retrace(headless, scratch_.path());
    ASSERT_EQ(line.exit_code, 0) << line.err;
    const std::string expected = testing::read_file(scratch_.path() / "line.apng");
    // Without a floor on the size, two empty files would compare as equal.
    ASSERT_GT(expected.size(), 1000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files when they
    // differ.
    EXPECT_TRUE(testing::read_file(scratch_.path() / "retrace-f03410-f03430.apng") == expected)
        << "the clip differs from the command line's";
    EXPECT_TRUE(testing::read_file(scratch_.path() / "retrace-f03410-f03430-2.apng") == expected);
    // The Escape in the clip mattered: without it the same frames are another picture.
    const auto plain = testing::run_retrace({"--headless", "--time", "21:07:45.10", "--from",
                                             "3410", "--to", "3430", "--record", "plain.apng"},
                                            scratch_.path());
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_FALSE(testing::read_file(scratch_.path() / "plain.apng") == expected);
}

// Held for a few retraces, or down and up at once: either way the port sees Escape go down.
class XvfbEscapeTest : public XvfbWindowTest, public ::testing::WithParamInterface<bool> {};

// Records a live Escape with --keys-out, feeds the file to a headless run and expects the same
// stats line. The replay has no --start-at, so the frames written to the file must be numbered
// from the start of the program, not from the fire. A last run without keys shows that the Escape
// changed the count at all.
TEST_P(XvfbEscapeTest, KeysWrittenByAWindowRunReplayItHeadless) {
    const bool at_once = GetParam();
    SpawnedRetrace run({"--start-at", "fire", "--time", "21:07:45.10", "--scale", "2",
                        "--exit-at-end", "--stats", "--keys-out", "typed.txt"},
                       environment(), scratch_.path());
    testing::XTestKeyboard keyboard(display_.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    // Leaves the fire early.
    if (at_once) {
        keyboard.tap_at_once(testing::XTestKeyboard::kEscape);
    } else {
        keyboard.tap(testing::XTestKeyboard::kEscape);
    }
    const auto window = run.wait_for(90s);
    ASSERT_TRUE(window) << "did not end";
    ASSERT_EQ(window->exit_code, 0) << window->err;

    const std::string typed = testing::read_file(scratch_.path() / "typed.txt");
    // Only the scan code is pinned, because the frame at which a live key lands differs from run
    // to run.
    EXPECT_NE(typed.find(":01\n"), std::string::npos) << "Escape going down: " << typed;
    const auto replay = testing::run_retrace(
        {"--headless", "--time", "21:07:45.10", "--stats", "--keys", "typed.txt"}, scratch_.path());
    EXPECT_EQ(replay.exit_code, 0);
    // The first line: under the leak checker the window's stderr ends with its suppressions.
    const auto stats = [](const std::string& err) { return err.substr(0, err.find('\n')); };
    EXPECT_EQ(stats(replay.err), stats(window->err)) << "the same frames and polls";
    const auto untouched =
        testing::run_retrace({"--headless", "--time", "21:07:45.10", "--stats"}, scratch_.path());
    EXPECT_NE(stats(untouched.err), stats(window->err))
        << "the Escape made a difference: " << typed;
}

// Takes the X server away in mid-run, with a keys file, frame times and shots all requested. The
// program has to notice, report it in its own words, exit with 1 and leave none of these outputs
// behind.
TEST_F(XvfbWindowTest, ALostDisplayIsAnEnvironmentErrorThatLeavesNoTemporary) {
    SpawnedRetrace run({"--time", "21:07:45.10", "--scale", "2", "--keys-out", "typed.txt",
                        "--frame-times", "times.txt", "--shot", "all"},
                       environment(), scratch_.path());
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    display_.stop();
    const auto result = run.wait_for(20s);
    ASSERT_TRUE(result) << "still running without its display";
    EXPECT_EQ(result->exit_code, 1);
    // Only the first line is held to the program's form, as a leak checker may add lines of its
    // own after it.
    const std::string first_line = result->err.substr(0, result->err.find('\n'));
    EXPECT_EQ(first_line.rfind("retrace: ", 0), 0u) << result->err;
    EXPECT_NE(first_line.find("display"), std::string::npos) << result->err;
    EXPECT_EQ(result->err.find("X connection"), std::string::npos) << "no line of Xlib's own";
    // The test's own capture is the one file allowed to remain; it was written to the same folder
    // before the server stopped.
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "screen.png") << "left behind: " << name;
    }
}

// The parameter is at_once: false keeps Escape down for 80 ms, several retraces, and true releases
// it immediately.
INSTANTIATE_TEST_SUITE_P(Tapped, XvfbEscapeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AtOnce" : "Held"; });

TEST_F(XvfbWindowTest, WhileStudyingTheTitleNamesTheFrameAndTheScene) {
    SpawnedRetrace run({"--study", "--time", "09:05:30.25", "--scale", "1"}, environment(),
                       scratch_.path());
    testing::XTestKeyboard keyboard(display_.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    // SetUp does not look for this tool, since no other test here reads window titles.
    if (!std::filesystem::exists(testing::kXwininfo))
        GTEST_SKIP() << "needs xwininfo (tools/install_deps.sh)";
    DecodedPng screen;
    ASSERT_TRUE(capture_when_lit(scratch_.path() / "screen.png", screen, 30s));
    keyboard.tap('g');
    keyboard.type("3300");
    keyboard.tap(testing::XTestKeyboard::kReturn);
    // The quotes are those xwininfo puts around a title. Including them pins both ends, so neither
    // a longer title nor a frame count such as 3040 could match.
    const std::string title = "\"retrace \u00b7 frame 3300 \u00b7 fire 59/304\"";
    std::string windows;
    const auto until = std::chrono::steady_clock::now() + 20s;
    // The window changes its title only once the seek is done, so the window list is read again
    // until the new title turns up.
    while (windows.find(title) == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
        windows = testing::window_tree(display_.name());
    }
    EXPECT_NE(windows.find(title), std::string::npos) << windows;
    run.signal(SIGTERM);
    ASSERT_TRUE(run.wait_for(10s));
}

// Goes to `frame` in study mode, hides the overlay and types `keys`.
void study_frame_then(testing::XTestKeyboard& keyboard, uint32_t frame, const std::string& keys) {
    keyboard.tap('g');
    keyboard.type(std::to_string(frame));
    keyboard.tap(testing::XTestKeyboard::kReturn);
    // The overlay goes first, because its text and bars would otherwise count as pixels amiss in
    // the comparison that follows.
    keyboard.tap(0xFF09);  // Tab
    keyboard.type(keys);
}

// Pixels of the screen further than rounding from `expected` (0xRRGGBB each).
int unlike(const DecodedPng& screen, const std::vector<uint32_t>& expected) {
    // Counts pixels, not channels: the break leaves a pixel at its first channel more than 2 off,
    // so one that differs in all three still adds one. `expected` needs an entry for every screen
    // pixel.
    int count = 0;
    for (int i = 0; i < screen.width * screen.height; ++i)
        for (int channel = 0; channel < 3; ++channel)
            if (std::abs(int{screen.pixels[static_cast<size_t>(i) * 3 + channel]} -
                         static_cast<int>(expected[static_cast<size_t>(i)] >> (16 - 8 * channel) &
                                          0xFF)) > 2) {
                ++count;
                break;
            }
    return count;
}

TEST_F(XvfbWindowTest, VShowsTheVideoMemoryOfARotationFrameAsTheMachineHoldsIt) {
    // A hundred frames into the scene, so the planes hold its drawing and not what the scene
    // before it left there.
    const uint32_t frame = *first_frame_of("rotation") + 100;
    // The same view drawn here from the machine as that frame begins, at the window's size.
    std::vector<uint32_t> expected(640 * 480, 0);
    DemoProgram demo;
    // Runs the demo inside the test, with Escape scheduled for the frame after the wanted one so
    // that it need not play on in full. The view is drawn in the callback because only then is the
    // machine in that frame's state.
    testing::run_on_fresh_pc(
        demo.entry(), testing::keys_of({{frame + 1, 0x01}}), [&](VirtualPc& pc, uint32_t at) {
            if (at != frame) return;
            const StudyScreen screen{
                .kind = ViewKind::kVideoMemory, .pc = &pc, .demo = demo.storage()};
            // Drawn straight at window size, since the view is laid out for its canvas and is not
            // a scaled picture. The pitch is counted in pixels, not bytes.
            draw_study_screen(screen,
                              {.pixels = expected, .width = 640, .height = 480, .pitch = 640});
        });
    study_until_right(
        [&](testing::XTestKeyboard& keyboard) { study_frame_then(keyboard, frame, "v"); },
        [&](const DecodedPng& screen) { return unlike(screen, expected); },
        "pixels unlike the machine's planes");
}

// Works out from the bar's geometry which frame the pointer stands for, shoots that frame headless
// and builds the expected thumbnail from the shot. Only the pixels inside the thumbnail's
// rectangle are compared.
TEST_F(XvfbWindowTest, HoveringTheScrubBarShowsTheFrameUnderThePointerAsItsShotScaled) {
    const ScrubBar bar = scrub_bar_of(640, 480, kFramesOfWholeRun);
    const int x = bar.left + bar.length * 3 / 4;  // in the fire
    // Asking the bar itself keeps the test right when the run's length or the bar's layout
    // changes. The path back, x_of below, gives the place of the frame, which need not be the very
    // pixel pointed at.
    const uint32_t frame = bar.frame_at(x);
    ASSERT_EQ(testing::run_retrace({"--headless", "--time", "09:05:30.25", "--shot",
                                    std::to_string(frame), "--shot-dir", scratch_.path().string()})
                  .exit_code,
              0);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    DecodedPng shot;
    ASSERT_TRUE(testing::decode_png((scratch_.path() / name).string(), shot));
    // Each pixel of the thumbnail is the shot's pixel it falls on; the rest of the screen is
    // the overlay's, over the frame on screen.
    const OverlayRect at = thumbnail_rect(bar, bar.x_of(frame), 640);
    std::vector<uint32_t> expected(640 * 480, 0);
    for (int y = 0; y < at.height; ++y) {
        for (int column = 0; column < at.width; ++column) {
            const auto& colour = shot.palette[shot.pixels[static_cast<size_t>(
                (y * shot.height / at.height) * shot.width + column * shot.width / at.width)]];
            expected[static_cast<size_t>((at.y + y) * 640 + at.x + column)] =
                uint32_t{colour[0]} << 16 | uint32_t{colour[1]} << 8 | colour[2];
        }
    }
    // The thumbnail must have its full width here; one cut short would be compared over a smaller
    // area.
    ASSERT_EQ(at.width, kThumbnailDotsWide * bar.scale);
    study_until_right(
        [&](testing::XTestKeyboard& keyboard) { keyboard.move_pointer(x, bar.y); },
        [&](const DecodedPng& screen) {
            // Blackens a copy outside the rectangle, where `expected` is black as well, so that
            // `unlike` can run over the whole screen and still count thumbnail pixels only.
            DecodedPng inside = screen;
            for (int y = 0; y < 480; ++y)
                for (int column = 0; column < 640; ++column)
                    if (!at.contains(column, y))
                        std::fill_n(&inside.pixels[static_cast<size_t>((y * 640 + column) * 3)], 3,
                                    0);
            return unlike(inside, expected);
        },
        "thumbnail pixels unlike the shot's");
}

TEST_F(XvfbWindowTest, XLightsThePixelsThatDifferFromTheMarkedFrameAsTheirShotsDo) {
    // The shot list and the file names below repeat these numbers as text and must be changed with
    // them.
    constexpr uint32_t kA = 3300, kB = 3310;
    ASSERT_EQ(testing::run_retrace({"--headless", "--time", "09:05:30.25", "--shot", "3300,3310",
                                    "--shot-dir", scratch_.path().string()})
                  .exit_code,
              0);
    DecodedPng a, b;
    ASSERT_TRUE(testing::decode_png((scratch_.path() / "frame-03300.png").string(), a));
    ASSERT_TRUE(testing::decode_png((scratch_.path() / "frame-03310.png").string(), b));
    // Lit where the source pixel under it differs; dimmed to a quarter elsewhere. The report
    // under the swatches, which lists the count and the entries, and the view's name are left
    // out.
    const OverlayLayout at =
        overlay_layout(640, 480, content_area(640, 480), ScreenKind::kGraphics);
    const OverlayRect report = report_box(at, kDifferenceColumns, kDifferenceLines).rect;
    // These parts lie over the picture and hold text, so the rule of lit or dimmed does not apply
    // to them.
    const auto text_at = [&](int x, int y) {
        return report.contains(x, y) || at.view_name.contains(x, y);
    };
    std::vector<bool> lit(640 * 480, false);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Each screen pixel is traced to one source pixel, without blending: y = 12 gives row
            // 5, x = 9 gives column 4, so index 1604.
            const size_t source = static_cast<size_t>(y * 200 / 480 * 320 + x / 2);
            lit[static_cast<size_t>(y * 640 + x)] = a.pixels[source] != b.pixels[source];
        }
    // Two nearly equal frames would leave nothing to light, and an entirely dim screen would then
    // pass.
    ASSERT_GT(std::count(lit.begin(), lit.end(), true), 100);
    // The report's second line names the count of the shots' differing indices: its glyphs,
    // drawn here in the project font where that line stands, are the only white there.
    const size_t differing =
        static_cast<size_t>(std::inner_product(a.pixels.begin(), a.pixels.end(), b.pixels.begin(),
                                               0, std::plus<>(), std::not_equal_to<>()));
    const int s = at.scale;
    const OverlayRect count_line{report.x, report.y + kOverlayLine * s, report.width,
                                 kOverlayLine * s};
    std::vector<uint32_t> glyphs(640 * 480, 0);
    // The canvas is as large as the screen, so a glyph pixel and the screen pixel it should match
    // have the same index.
    RgbCanvas glyph_canvas{.pixels = glyphs, .width = 640, .height = 480, .pitch = 640};
    draw_text(glyph_canvas, count_line.x + s, count_line.y + s, s,
              std::to_string(differing) + " pixels");

    study_until_right(
        [&](testing::XTestKeyboard& keyboard) {
            // The mark has to be set on the first frame before going on to the second, as the view
            // compares the frame on screen with the marked one.
            keyboard.tap('g');
            keyboard.type(std::to_string(kA));
            keyboard.tap(testing::XTestKeyboard::kReturn);
            keyboard.tap('m');
            study_frame_then(keyboard, kB, "x");
        },
        [&](const DecodedPng& screen) {
            int wrong = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const uint32_t seen = rgb(screen, x, y);
                    const bool white = seen == 0xFFFFFFu;
                    // Checked before the text areas are skipped, because this line lies within the
                    // report. White is wanted exactly where a glyph pixel is, so a missing digit
                    // and an extra one both count.
                    if (count_line.contains(x, y))
                        wrong += white != (glyphs[static_cast<size_t>(y * 640 + x)] != 0);
                    if (text_at(x, y)) continue;
                    // A quarter of 255 is about 64, and 0x42 is 66, which leaves 2 for rounding.
                    // Lit pixels must be pure white, so no pixel can pass as both.
                    const bool dim = (seen >> 16 & 0xFF) <= 0x42 && (seen >> 8 & 0xFF) <= 0x42 &&
                                     (seen & 0xFF) <= 0x42;
                    wrong += lit[static_cast<size_t>(y * 640 + x)] ? !white : !dim;
                }
            return wrong;
        },
        "pixels lit or dimmed, or a count, unlike their shots");
}

struct CanvasCase {
    int width, height;
};

class XvfbPanelsTest : public XvfbWindowTest, public ::testing::WithParamInterface<CanvasCase> {
  protected:
    static constexpr uint32_t kYellow = 0xFFE040;  // the overlay's headings, keys and hint
    // Wants the exact colour, unlike the picture checks with their tolerance of 2. The right and
    // bottom edges are exclusive, so an empty rectangle counts nothing.
    static int yellow_in(const DecodedPng& screen, const OverlayRect& rect) {
        int count = 0;
        for (int y = rect.y; y < rect.bottom(); ++y)
            for (int x = rect.x; x < rect.right(); ++x)
                count += rgb(screen, x, y) == kYellow;
        return count;
    }
    // Yellow outside every part of the layout, or over the picture away from the scrub bar.
    static int yellow_astray(const DecodedPng& screen, const OverlayLayout& at, bool off_picture) {
        // Together these are the places where yellow may stand; a part added to the layout that
        // draws in yellow has to be listed here as well.
        const OverlayRect parts[] = {at.facts, at.dac,  at.dac_entry, at.report,
                                     at.panel, at.hint, at.scrub};
        int count = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                if (rgb(screen, x, y) != kYellow) continue;
                bool inside = false;
                for (const OverlayRect& part : parts)
                    inside = inside || part.contains(x, y);
                // Applied only when the overlay stands in the side bars. On a 4:3 canvas the
                // panels have to lie over the picture, so yellow there is expected.
                const bool over =
                    off_picture && at.picture.contains(x, y) && !at.scrub.contains(x, y);
                count += !inside || over;
            }
        return count;
    }
};

// The first-time hint, then F1's list of keys and N's note, each in the place the layout gives
// the panel: in a fullscreen window of 320 × 240, as at --scale 1, and of 16:9, where nothing but
// the scrub bar lies over the picture.
TEST_P(XvfbPanelsTest, HintHelpAndNoteStandWhereTheLayoutPutsThem) {
    const CanvasCase canvas = GetParam();
    // A server of its own in the size under test, as --fullscreen takes the size of the display.
    // The fixture's 640x480 server stays up unused beside it.
    XvfbDisplay display(canvas.width, canvas.height);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    SpawnedRetrace run({"--study", "--fullscreen", "--time", "21:07:45.10"}, environment(display),
                       scratch_.path());
    testing::XTestKeyboard keyboard(display.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    // Frame 1 is the DOS prompt: a text screen.
    const OverlayLayout at = overlay_layout_for(canvas.width, canvas.height, ScreenKind::kText);
    const bool wide = at.in_side_bars;
    const std::filesystem::path png = scratch_.path() / "screen.png";
    DecodedPng screen;
    ASSERT_TRUE(display.capture_until(png, screen, 30s, [&](const DecodedPng& s) {
        return yellow_in(s, at.hint) > 0;
    })) << "the hint shows when study mode opens";
    EXPECT_EQ(yellow_astray(screen, at, wide), 0);

    keyboard.tap(testing::XTestKeyboard::kF1);
    ASSERT_TRUE(display.capture_until(png, screen, 20s, [&](const DecodedPng& s) {
        // The list must show more than twice the yellow of the hint's area, so a hint still on
        // screen is not taken for the list.
        return yellow_in(s, at.panel) > 2 * yellow_in(s, at.hint);
    })) << "the list of keys fills the panel";
    // Kept as a copy, because the next wait captures into `screen` again and needs the old picture
    // to compare with.
    const DecodedPng help = screen;
    EXPECT_EQ(yellow_astray(help, at, wide), 0);

    keyboard.tap('n');
    ASSERT_TRUE(display.capture_until(png, screen, 20s, [&](const DecodedPng& s) {
        // Yellow alone would match the list that is still showing, so the picture must also have
        // changed.
        return s.pixels != help.pixels && yellow_in(s, at.panel) > 0;
    })) << "the note takes the panel";
    EXPECT_EQ(yellow_astray(screen, at, wide), 0);
    // Side bars exist only on a canvas wider than 4:3: for 1280x720, 3840 > 2880 holds; for
    // 320x240 both products are 960, so it does not.
    EXPECT_TRUE(wide == (canvas.width * 3 > canvas.height * 4));
    run.signal(SIGTERM);
    ASSERT_TRUE(run.wait_for(10s));
}

INSTANTIATE_TEST_SUITE_P(Sizes, XvfbPanelsTest,
                         ::testing::Values(CanvasCase{320, 240}, CanvasCase{1280, 720}),
                         [](const auto& info) {
                             // Names each case by its size, such as 320x240, in place of a bare
                             // index.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace retrace
