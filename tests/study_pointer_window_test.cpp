// The pointer in the real window: a click on the scrub bar lands on the frame under it, and W
// over a pixel goes to the frame that wrote it, which --inspect names and --shot confirms.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string_view>

#include "driver/scene_table.hpp"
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

std::map<std::string, std::string> inspected(const testing::TempDir& dir, const std::string& at) {
    const auto result = testing::run_process(
        RETRACE_BINARY, {"--headless", "--time", kTime, "--inspect", at}, dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, std::string> facts;
    std::istringstream words(result.err);
    for (std::string word; words >> word;)
        if (const size_t equals = word.find('='); equals != std::string::npos)
            facts[word.substr(0, equals)] = word.substr(equals + 1);
    return facts;
}

uint8_t shot_index(const testing::TempDir& dir, uint32_t frame, int x, int y) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    testing::DecodedPng png;
    EXPECT_TRUE(testing::decode_png((dir.path() / name).string(), png)) << name;
    if (png.width == 0) return 0;
    return png.pixels[static_cast<size_t>(y * png.width + x)];
}

void go_to(XTestKeyboard& keyboard, uint32_t frame) {
    keyboard.tap('g');
    keyboard.type(std::to_string(frame));
    keyboard.tap(XTestKeyboard::kReturn);
}

TEST(StudyPointerWindowTest, AClickOnTheBarAndWOverAPixelLandOnTheFramesTheyName) {
    if (!std::filesystem::exists(testing::kXvfb) || !std::filesystem::exists(testing::kXwininfo))
        GTEST_SKIP() << "needs Xvfb and xwininfo (tools/install_deps.sh)";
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

    // A pixel of the first title's held picture, 200 frames into its hold.
    constexpr uint32_t kFrame = 500;
    constexpr int kX = 160, kY = 100;
    go_to(input, kFrame);
    ASSERT_EQ(wait_for_frame(display.name(), kFrame), kFrame);
    auto facts = inspected(
        scratch, std::to_string(kFrame) + ":" + std::to_string(kX) + "," + std::to_string(kY));
    const uint32_t written_at = static_cast<uint32_t>(std::stoul(facts["written_at"]));
    ASSERT_LT(written_at, kFrame);
    EXPECT_EQ(facts["written_by"].rfind("title_1/", 0), 0u) << facts["written_by"];
    input.move_pointer(kX * kWidth / 320 + 1, kY * kHeight / 200 + 1);
    input.tap('w');
    EXPECT_EQ(wait_for_frame(display.name(), written_at), written_at);

    ASSERT_TRUE(input.close_window("retrace"));
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result) << "the close request was not answered";
    EXPECT_EQ(result->exit_code, 0) << result->err;

    // The picture changed at that frame and not after it, up to the frame asked about.
    const std::string shots = std::to_string(written_at - 1) + "-" + std::to_string(kFrame);
    const auto shot = testing::run_process(
        RETRACE_BINARY, {"--headless", "--time", kTime, "--shot", shots}, scratch.path());
    ASSERT_EQ(shot.exit_code, 0) << shot.err;
    const uint8_t index = shot_index(scratch, written_at, kX, kY);
    EXPECT_NE(shot_index(scratch, written_at - 1, kX, kY), index);
    for (uint32_t frame = written_at + 1; frame <= kFrame; ++frame)
        ASSERT_EQ(shot_index(scratch, frame, kX, kY), index) << frame;
}

}  // namespace
}  // namespace retrace
