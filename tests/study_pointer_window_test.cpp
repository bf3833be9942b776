// The pointer in the real window: a click on the scrub bar lands on the frame under it, and
// over a title's pixel and a fire's the overlay shows --inspect's report of it, W goes to the
// frame that report names and --shot confirms that frame wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/pixel_report.hpp"
#include "host/study/scrub_bar.hpp"
#include "png_reader.hpp"
#include "spawned_retrace.hpp"
#include "xtest_keyboard.hpp"
#include "xvfb_display.hpp"

namespace retrace {
namespace {

using namespace std::chrono_literals;
using testing::SpawnedRetrace;
using testing::XTestKeyboard;

constexpr char kTime[] = "21:07:45.10";
constexpr int kWidth = 640;  // --scale 2 fills the screen
constexpr int kHeight = 480;

// The frame the window's title names while studying; 0 when it names none.
uint32_t studied_frame(const std::string& display) {
    const std::string tree = testing::window_tree(display);
    const size_t at = tree.find("\"retrace \u00b7 frame ");
    if (at == std::string::npos) return 0;
    return static_cast<uint32_t>(
        std::stoul(tree.substr(at + std::string_view("\"retrace \u00b7 frame ").size())));
}

// Waits up to five seconds for the title to name `frame`; the frame named last.
uint32_t wait_for_frame(const std::string& display, uint32_t frame) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    uint32_t named = studied_frame(display);
    while (named != frame && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
        named = studied_frame(display);
    }
    return named;
}

// The line --inspect prints for `at` (FRAME:X,Y), without its line break.
std::string inspected(const testing::TempDir& dir, const std::string& at) {
    const auto result = testing::run_process(
        RETRACE_BINARY, {"--headless", "--time", kTime, "--inspect", at}, dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const size_t facts = result.err.find("frame=");
    if (facts == std::string::npos) return {};
    return result.err.substr(facts, result.err.find('\n', facts) - facts);
}

std::map<std::string, std::string> facts_of(const std::string& line) {
    std::map<std::string, std::string> facts;
    std::istringstream words(line);
    for (std::string word; words >> word;)
        if (const size_t equals = word.find('='); equals != std::string::npos)
            facts[word.substr(0, equals)] = word.substr(equals + 1);
    return facts;
}

// Pixels of the shaded report box that are white on screen but not in `expected`, or the
// other way round, -1 for a screen of another size; `expected` holds kUnshaded wherever the
// box does not reach.
constexpr uint32_t kUnshaded = 0x808080;
int report_mismatches(const testing::DecodedPng& screen, const std::vector<uint32_t>& expected) {
    if (screen.pixels.size() != expected.size() * 3) return -1;
    int count = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == kUnshaded) continue;
        const uint8_t* seen = &screen.pixels[i * 3];
        const bool white = seen[0] == 0xFF && seen[1] == 0xFF && seen[2] == 0xFF;
        count += white != ((expected[i] & 0xFFFFFFu) == 0xFFFFFFu);
    }
    return count;
}

uint8_t shot_index(const testing::TempDir& dir, uint32_t frame, int x, int y) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    testing::DecodedPng png;
    EXPECT_TRUE(testing::decode_png((dir.path() / name).string(), png)) << name;
    if (png.width == 0) return 0;
    return png.pixels[static_cast<size_t>(y * png.width + x)];
}

// A pixel asked about at a frame that shows it, and the step --inspect says wrote it there.
struct PixelCase {
    uint32_t frame;
    int x;
    int y;
    const char* written_by;
};

// A pixel of the first title's held picture 200 frames into its hold, and one of the fire's
// flames while its palette fades and nothing rewrites the picture: each written well before.
constexpr PixelCase kPixels[] = {{500, 160, 100, "title_1/6"}, {3500, 160, 180, "fire/25"}};

void go_to(XTestKeyboard& keyboard, uint32_t frame) {
    keyboard.tap('g');
    keyboard.type(std::to_string(frame));
    keyboard.tap(XTestKeyboard::kReturn);
}

TEST(StudyPointerWindowTest, AClickOnTheBarAndWOverAPixelLandOnTheFramesTheyName) {
    if (!std::filesystem::exists(testing::kXvfb) || !std::filesystem::exists(testing::kXwininfo) ||
        !std::filesystem::exists(testing::kImport))
        GTEST_SKIP() << "needs Xvfb, xwininfo and ImageMagick's import (tools/install_deps.sh)";
    testing::XvfbDisplay display(kWidth, kHeight);
    ASSERT_FALSE(display.name().empty());
    testing::TempDir scratch;
    SpawnedRetrace run({"--study", "--time", kTime, "--scale", "2"},
                       {{"DISPLAY", display.name()},
                        {"SDL_VIDEODRIVER", std::nullopt},
                        {"LSAN_OPTIONS", "suppressions=" RETRACE_SOURCE_DIR "/tests/lsan.supp"}},
                       scratch.path());
    XTestKeyboard input(display.name());
    if (!input.works()) GTEST_SKIP() << "needs the X test extension's library";
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (studied_frame(display.name()) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(studied_frame(display.name()), 1u) << "no window";

    // The window fills the screen from its corner, so its pixels are the screen's.
    const ScrubBar bar = scrub_bar_of(kWidth, kHeight, kFramesOfWholeRun);
    const int middle = bar.left + bar.length / 2;
    input.move_pointer(middle, bar.y);
    input.left_button(true);
    input.left_button(false);
    EXPECT_EQ(wait_for_frame(display.name(), bar.frame_at(middle)), bar.frame_at(middle));

    // Dragged from a quarter of the way to three quarters, let go there.
    input.move_pointer(bar.left + bar.length / 4, bar.y);
    input.left_button(true);
    for (int step = 1; step <= 8; ++step)
        input.move_pointer(bar.left + bar.length / 4 + step * bar.length / 16, bar.y - 40 * step);
    input.left_button(false);
    const uint32_t dragged = bar.frame_at(bar.left + bar.length * 3 / 4);
    EXPECT_EQ(wait_for_frame(display.name(), dragged), dragged);

    // Each pixel: the overlay shows --inspect's report of it, and W goes to the frame named.
    const OverlayLayout at = overlay_layout_for(kWidth, kHeight, ScreenKind::kGraphics);
    std::vector<uint32_t> written_at(std::size(kPixels));
    for (size_t one = 0; one < std::size(kPixels); ++one) {
        const PixelCase& pixel = kPixels[one];
        SCOPED_TRACE(pixel.written_by);
        go_to(input, pixel.frame);
        ASSERT_EQ(wait_for_frame(display.name(), pixel.frame), pixel.frame);
        const std::string line =
            inspected(scratch, std::to_string(pixel.frame) + ":" + std::to_string(pixel.x) + "," +
                                   std::to_string(pixel.y));
        auto facts = facts_of(line);
        ASSERT_EQ(facts["written_by"], pixel.written_by) << line;
        written_at[one] = static_cast<uint32_t>(std::stoul(facts["written_at"]));
        ASSERT_LT(written_at[one], pixel.frame) << line;

        // The report drawn here from that line, its glyphs the only white in its shaded box.
        std::vector<uint32_t> expected(kWidth * kHeight, kUnshaded);
        RgbCanvas canvas{.pixels = expected, .width = kWidth, .height = kHeight, .pitch = kWidth};
        draw_pixel_report(canvas, at, line.substr(line.find(" x=") + 1));
        ASSERT_GT(std::count(expected.begin(), expected.end(), 0xFFFFFFu), 100);
        input.move_pointer(pixel.x * kWidth / 320 + 1, pixel.y * kHeight / 200 + 1);
        testing::DecodedPng screen;
        EXPECT_TRUE(display.capture_until(
            scratch.path() / "screen.png", screen, 20s,
            [&](const testing::DecodedPng& s) { return report_mismatches(s, expected) == 0; }))
            << report_mismatches(screen, expected) << " pixels unlike the report of " << line;
        input.tap('w');
        EXPECT_EQ(wait_for_frame(display.name(), written_at[one]), written_at[one]);
    }

    ASSERT_TRUE(input.close_window("retrace"));
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result) << "the close request was not answered";
    EXPECT_EQ(result->exit_code, 0) << result->err;

    // The picture changed at the frame named and not after it, up to the frame asked about.
    std::string shots;
    for (size_t one = 0; one < std::size(kPixels); ++one)
        shots += (one ? "," : "") + std::to_string(written_at[one] - 1) + "-" +
                 std::to_string(kPixels[one].frame);
    const auto shot = testing::run_process(
        RETRACE_BINARY, {"--headless", "--time", kTime, "--shot", shots}, scratch.path());
    ASSERT_EQ(shot.exit_code, 0) << shot.err;
    for (size_t one = 0; one < std::size(kPixels); ++one) {
        const PixelCase& pixel = kPixels[one];
        SCOPED_TRACE(pixel.written_by);
        const uint8_t index = shot_index(scratch, written_at[one], pixel.x, pixel.y);
        EXPECT_NE(shot_index(scratch, written_at[one] - 1, pixel.x, pixel.y), index);
        for (uint32_t frame = written_at[one] + 1; frame <= pixel.frame; ++frame)
            ASSERT_EQ(shot_index(scratch, frame, pixel.x, pixel.y), index) << frame;
    }
}

}  // namespace
}  // namespace retrace
