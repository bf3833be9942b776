// The window on a desktop without a window manager (Xvfb): a scale that fits, the window
// remembered between runs, Alt+Enter to fullscreen and back with the picture whole, and the
// title after the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "driver/scene_table.hpp"
#include "host/window/sharp_scaler.hpp"
#include "png_reader.hpp"
#include "spawned_retrace.hpp"
#include "xtest_keyboard.hpp"
#include "xvfb_display.hpp"

namespace retrace {
namespace {

using namespace std::chrono_literals;
using testing::DecodedPng;
using testing::EnvironmentChanges;
using testing::SpawnedRetrace;
using testing::TempDir;
using testing::XTestKeyboard;
using testing::XvfbDisplay;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr unsigned long kAltL = 0xFFE9;
constexpr std::string_view kClass = "(\"retrace\" \"retrace\")";

struct Geometry {
    int width = 0, height = 0, x = 0, y = 0;
    bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(testing::kXvfb) ||
            !std::filesystem::exists(testing::kImport) ||
            !std::filesystem::exists(testing::kXwininfo)) {
            GTEST_SKIP() << "needs Xvfb, ImageMagick's import and xwininfo (tools/install_deps.sh)";
        }
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        if (!keyboard_.works()) GTEST_SKIP() << "needs the X test extension's library";
    }
    EnvironmentChanges environment() const {
        return {{"DISPLAY", display_.name()},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"XDG_STATE_HOME", state_.path().string()},
                // On X11, SDL starts the desktop bus, whose library leaks by design under LSan;
                // the suppressions are not listed, so that stderr holds the program's lines only.
                {"LSAN_OPTIONS",
                 "suppressions=" RETRACE_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0"}};
    }
    std::filesystem::path state_file() const { return state_.path() / "retrace" / "window"; }

    // The line xwininfo gives the program's top-level window, found by its class: the title in
    // quotes, the class, then the geometry.
    std::string window_line() const {
        const std::string text = testing::window_tree(display_.name());
        const size_t at = text.find(kClass);
        if (at == std::string::npos) return {};
        const size_t begin = text.rfind('\n', at) + 1;
        return text.substr(begin, text.find('\n', at) - begin);
    }
    std::optional<Geometry> window_geometry() const {
        const std::string line = window_line();
        const size_t at = line.find(kClass);
        Geometry geometry;
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at + kClass.size(), " %dx%d+%d+%d", &geometry.width,
                        &geometry.height, &geometry.x, &geometry.y) != 4) {
            return std::nullopt;
        }
        return geometry;
    }
    // Waits until the window has `expected`; false, with the last seen, after a few seconds.
    ::testing::AssertionResult window_becomes(const Geometry& expected) const {
        std::optional<Geometry> seen;
        const auto until = std::chrono::steady_clock::now() + 4s;
        while (std::chrono::steady_clock::now() < until) {
            seen = window_geometry();
            if (seen == expected) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(20ms);
        }
        auto failure = ::testing::AssertionFailure() << "expected " << expected << ", saw ";
        if (seen) return failure << *seen;
        return failure << "no window";
    }
    // Waits until the credits are on screen: keys typed while --start-at runs unseen are
    // dropped.
    ::testing::AssertionResult picture_shown() const {
        const auto until = std::chrono::steady_clock::now() + 10s;
        DecodedPng screen;
        while (std::chrono::steady_clock::now() < until) {
            if (display_.capture(scratch_.path() / "lit.png", screen) &&
                std::any_of(screen.pixels.begin(), screen.pixels.end(),
                            [](uint8_t value) { return value != 0; })) {
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(20ms);
        }
        return ::testing::AssertionFailure() << "nothing shown";
    }
    void press_alt_enter() { keyboard_.tap_with(kAltL, XTestKeyboard::kReturn); }
    // Ends a run that holds the credits with Escape; its exit code.
    int end_with_escape(SpawnedRetrace& run) {
        EXPECT_TRUE(picture_shown());
        keyboard_.tap(XTestKeyboard::kEscape);
        const auto result = run.wait_for(20s);
        return result ? result->exit_code : -1;
    }

    XvfbDisplay display_{kScreenWidth, kScreenHeight};
    XTestKeyboard keyboard_{display_.name()};
    TempDir state_;
    TempDir scratch_;
};

// The credits hold a still picture for almost seven seconds: time to look at the window.
const std::vector<std::string> kOnTheCredits{"--start-at", "credits", "--exit-at-end"};

std::vector<std::string> with(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST_F(DesktopWindowTest, AScaleLargerThanTheScreenFallsBackToTheLargestThatFits) {
    SpawnedRetrace run(with(kOnTheCredits, {"--scale", "10"}), environment());
    // 3 × 320×240 would be 960 wide: 2 is the largest whole scale on 800×600.
    EXPECT_TRUE(window_becomes({640, 480, 80, 60}));
    EXPECT_EQ(end_with_escape(run), 0);
    EXPECT_EQ(run.err_so_far(),
              "retrace: --scale 10 (3200x2400) does not fit the display's 800x600; using --scale "
              "2 (640x480)\n");
}

TEST_F(DesktopWindowTest, TheLastRunsSizeAndFullscreenAreKeptUnlessTheCommandLineChoosesOthers) {
    {
        SpawnedRetrace run({"--scale", "1", "--key", "1:01", "--exit-at-end"}, environment());
        const auto result = run.wait_for(20s);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->exit_code, 0) << result->err;
    }
    EXPECT_EQ(testing::read_file(state_file()), "retrace window 1\nsize 320x240\nfullscreen no\n");
    {
        // No --scale: the remembered size, centred; then fullscreen, which is remembered too.
        SpawnedRetrace run(kOnTheCredits, environment());
        ASSERT_TRUE(window_becomes({320, 240, 240, 180}));
        ASSERT_TRUE(picture_shown());
        press_alt_enter();
        ASSERT_TRUE(window_becomes({800, 600, 0, 0}));
        EXPECT_EQ(end_with_escape(run), 0);
    }
    EXPECT_EQ(testing::read_file(state_file()), "retrace window 1\nsize 320x240\nfullscreen yes\n");
    {
        // Fullscreen from the start, and back to the remembered size.
        SpawnedRetrace run(kOnTheCredits, environment());
        ASSERT_TRUE(window_becomes({800, 600, 0, 0}));
        ASSERT_TRUE(picture_shown());
        press_alt_enter();
        EXPECT_TRUE(window_becomes({320, 240, 240, 180}));
        EXPECT_EQ(end_with_escape(run), 0);
        EXPECT_EQ(run.err_so_far(), "");
    }
    {
        // --scale wins over the remembered fullscreen.
        std::ofstream(state_file()) << "retrace window 1\nsize 320x240\nfullscreen yes\n";
        SpawnedRetrace run(with(kOnTheCredits, {"--scale", "2"}), environment());
        EXPECT_TRUE(window_becomes({640, 480, 80, 60}));
        EXPECT_EQ(end_with_escape(run), 0);
    }
}

TEST_F(DesktopWindowTest, ABrokenOrForeignStateFileIsIgnoredWithOneLine) {
    std::filesystem::create_directories(state_file().parent_path());
    for (const char* text :
         {"retrace window 1\nsize 99999x1\nfullscreen yes\n", "[Window]\nw=3\n"}) {
        std::ofstream(state_file()) << text;
        SpawnedRetrace run(kOnTheCredits, environment());
        // The default: the largest scale within 90 % of 800×600.
        EXPECT_TRUE(window_becomes({640, 480, 80, 60})) << text;
        EXPECT_EQ(end_with_escape(run), 0);
        const std::string err = run.err_so_far();
        EXPECT_TRUE(err.starts_with("retrace: ignoring the remembered window '" +
                                    state_file().string() + "': "))
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The run that ignored it leaves a good one.
        EXPECT_EQ(testing::read_file(state_file()),
                  "retrace window 1\nsize 640x480\nfullscreen no\n");
    }
}

TEST_F(DesktopWindowTest, AfterTheDemoTheTitleSaysThatAKeyCloses) {
    SpawnedRetrace run({"--scale", "1", "--key", "1:01"}, environment());
    const std::string ended = "\"retrace \u00b7 press a key to close\": " + std::string(kClass);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (window_line().find(ended) == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(window_line().find(ended), std::string::npos) << window_line();
    EXPECT_EQ(run.out_so_far(), "The audience is inhaling...Exhale!");
    keyboard_.tap('a');
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result) << "a key closes it";
    EXPECT_EQ(result->exit_code, 0);
}

// Every screen pixel of `area` that shows one source pixel on both axes shows it in the
// shot's colours (within the window's rounding); the count of pixels so checked.
int check_picture(const DecodedPng& screen, const Geometry& area, const DecodedPng& reference) {
    const std::vector<AxisTap> columns = plan_axis(reference.width, area.width);
    const std::vector<AxisTap> rows = plan_axis(reference.height, area.height);
    int checked = 0;
    for (int y = 0; y < area.height; ++y) {
        if (rows[y].weight != 0) continue;
        for (int x = 0; x < area.width; ++x) {
            if (columns[x].weight != 0) continue;
            const auto& entry =
                reference
                    .palette[reference.pixels[static_cast<size_t>(rows[y].first) * reference.width +
                                              columns[x].first]];
            const uint8_t* seen =
                &screen.pixels[static_cast<size_t>(((area.y + y) * screen.width + area.x + x) * 3)];
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(seen[channel] - entry[channel]) > 2) {
                    ADD_FAILURE() << "at " << x << "," << y << " of " << area;
                    return checked;
                }
            }
            ++checked;
        }
    }
    return checked;
}

TEST_F(DesktopWindowTest, AltEnterWithoutAWindowManagerCoversTheScreenAndComesBackWhole) {
    const uint32_t frame = *first_frame_of("credits") + 120;
    const auto shot =
        testing::run_retrace({"--headless", "--key", std::to_string(frame) + ":01", "--shot",
                              std::to_string(frame), "--shot-dir", scratch_.path().string()});
    ASSERT_EQ(shot.exit_code, 0);
    DecodedPng reference;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    ASSERT_TRUE(testing::decode_png((scratch_.path() / name).string(), reference));

    SpawnedRetrace run(with(kOnTheCredits, {"--scale", "1"}), environment());
    const Geometry windowed{320, 240, 240, 180};
    ASSERT_TRUE(window_becomes(windowed));
    ASSERT_TRUE(picture_shown());
    press_alt_enter();
    const Geometry whole_screen{800, 600, 0, 0};
    ASSERT_TRUE(window_becomes(whole_screen));
    // The window redraws at its next retrace after the change.
    std::this_thread::sleep_for(200ms);
    DecodedPng screen;
    ASSERT_TRUE(display_.capture(scratch_.path() / "full.png", screen));
    EXPECT_GT(check_picture(screen, whole_screen, reference), 800 * 600 / 2);

    press_alt_enter();
    ASSERT_TRUE(window_becomes(windowed));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(display_.capture(scratch_.path() / "back.png", screen));
    EXPECT_GT(check_picture(screen, windowed, reference), 320 * 240 / 2);
    EXPECT_EQ(end_with_escape(run), 0);
}

}  // namespace
}  // namespace retrace
