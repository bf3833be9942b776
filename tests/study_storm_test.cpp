// A storm of study keys against the real window: it always answers F12 and its close button,
// and every F12 shows the frame a headless replay of its --keys-out gives.
#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "png_reader.hpp"
#include "spawned_retrace.hpp"
#include "xtest_keyboard.hpp"
#include "xvfb_display.hpp"

namespace retrace {
namespace {

using namespace std::chrono_literals;
using testing::DecodedPng;
using testing::SpawnedRetrace;
using testing::XTestKeyboard;

constexpr char kTime[] = "21:07:45.10";

// X keysyms of the study keys.
constexpr unsigned long kSpace = 0x20, kComma = 0x2C, kPeriod = 0x2E, kLeft = 0xFF51,
                        kRight = 0xFF53, kPageUp = 0xFF55, kPageDown = 0xFF56, kHome = 0xFF50,
                        kTab = 0xFF09;

// What follows the first `start` in `text` up to `end`; empty when `start` is not there or
// nothing ends it. (std::regex trips GCC 12's sanitizer warnings.)
std::string text_after(const std::string& text, std::string_view start, char end) {
    const size_t at = text.find(start);
    if (at == std::string::npos) return "";
    const size_t from = at + start.size();
    const size_t until = text.find(end, from);
    return until == std::string::npos ? "" : text.substr(from, until - from);
}

// The window's title, "retrace · frame N · ..." while studying; empty when there is none.
std::string window_title(const std::string& display) {
    const std::string rest = text_after(testing::window_tree(display), "\"retrace", '"');
    return rest.empty() ? "" : "retrace" + rest;
}

std::optional<uint32_t> studied_frame(const std::string& title) {
    const size_t at = title.find("frame ");
    if (at == std::string::npos) return std::nullopt;
    const size_t digits = at + 6;
    const size_t end = title.find_first_not_of("0123456789", digits);
    if (end == digits) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(title.substr(digits, end - digits)));
}

// One random step of a user at the study keys: a tap, a go-to, a burst or a key held down.
void storm_step(XTestKeyboard& keyboard, std::mt19937& random, int& keys) {
    static const unsigned long kTaps[] = {kSpace, kPeriod, kComma,    kRight,
                                          kLeft,  kPageUp, kPageDown, kHome,
                                          'd',    'p',     kTab,      XTestKeyboard::kF9};
    const int kind = static_cast<int>(random() % 10);
    if (kind < 6) {
        keyboard.tap(kTaps[random() % std::size(kTaps)], random() % 4 == 0);
        ++keys;
    } else if (kind < 8) {
        keyboard.tap('g');
        keyboard.type(std::to_string(1 + random() % 4700));
        keyboard.tap(XTestKeyboard::kReturn);
        keys += 6;
    } else if (kind < 9) {
        std::vector<unsigned long> burst;
        for (int i = 0; i < 4; ++i)
            burst.push_back(kTaps[random() % std::size(kTaps)]);
        keyboard.burst(burst);
        keys += 4;
    } else {
        keyboard.hold(random() % 2 ? kPeriod : kComma, 1000);
        ++keys;
    }
}

struct Saved {
    uint32_t frame;
    std::string path;
};

TEST(StudyStormTest, F12AnswersAndShowsTheReplayedFrameWhateverTheKeys) {
    if (!std::filesystem::exists(testing::kXvfb) || !std::filesystem::exists(testing::kXwininfo))
        GTEST_SKIP() << "needs Xvfb and xwininfo (tools/install_deps.sh)";
    testing::XvfbDisplay display(640, 480);
    ASSERT_FALSE(display.name().empty());
    testing::TempDir scratch;
    SpawnedRetrace run({"--study", "--time", kTime, "--scale", "1", "--keys-out", "typed.txt",
                        "--shot-dir", scratch.path().string()},
                       {{"DISPLAY", display.name()},
                        {"SDL_VIDEODRIVER", std::nullopt},
                        {"LSAN_OPTIONS", "suppressions=" RETRACE_SOURCE_DIR "/tests/lsan.supp"}},
                       scratch.path());
    XTestKeyboard keyboard(display.name());
    if (!keyboard.works()) GTEST_SKIP() << "needs the X test extension's library";
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!studied_frame(window_title(display.name())) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(studied_frame(window_title(display.name()))) << "no window";

    std::mt19937 random(20261225);
    std::vector<Saved> saved;
    for (int keys = 0, checked = 0; keys < 150 && run.running();) {
        storm_step(keyboard, random, keys);
        if (keys / 50 == checked) continue;
        checked = keys / 50;
        // Studying, paused: the title names the frame F12 saves.
        if (!studied_frame(window_title(display.name()))) keyboard.tap(XTestKeyboard::kF9);
        std::string title = window_title(display.name());
        std::this_thread::sleep_for(100ms);
        if (window_title(display.name()) != title) keyboard.tap(kSpace);
        std::this_thread::sleep_for(100ms);
        title = window_title(display.name());
        const auto frame = studied_frame(title);
        ASSERT_TRUE(frame) << title;
        const size_t before = run.err_so_far().size();
        const auto asked = std::chrono::steady_clock::now();
        keyboard.tap(XTestKeyboard::kF12);
        std::string path;
        while (
            (path = text_after(run.err_so_far().substr(before), "retrace: saved ", '\n')).empty() &&
            std::chrono::steady_clock::now() - asked < 5s)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(path.empty()) << "F12 unanswered at " << title;
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms + 140ms) << "F12 answered late";
        saved.push_back({*frame, path});
    }
    if (run.running()) {
        ASSERT_TRUE(keyboard.close_window("retrace"));
    }
    const auto result = run.wait_for(10s);
    ASSERT_TRUE(result) << "the close request was not answered";
    ASSERT_EQ(result->exit_code, 0) << result->err;
    ASSERT_FALSE(saved.empty());

    // The replay of the keys the window delivered shows each saved frame.
    std::string frames;
    for (const Saved& shot : saved) {
        if (shot.frame > 4558) continue;
        if (!frames.empty()) frames += ',';
        frames += std::to_string(shot.frame);
    }
    if (frames.empty()) return;  // every F12 came after the end, on the DOS screen
    std::filesystem::create_directory(scratch.path() / "replay");
    const auto replay = testing::run_retrace({"--headless", "--time", kTime, "--keys", "typed.txt",
                                              "--shot", frames, "--shot-dir", "replay"},
                                             scratch.path());
    int compared = 0;
    for (const Saved& shot : saved) {
        SCOPED_TRACE("frame " + std::to_string(shot.frame));
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", shot.frame);
        DecodedPng reference, picture;
        if (!testing::decode_png((scratch.path() / "replay" / name).string(), reference))
            continue;  // past the end of the replayed run: the DOS screen
        ASSERT_TRUE(testing::decode_png(shot.path, picture));
        EXPECT_EQ(picture.palette, reference.palette);
        int differing = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                differing += picture.pixels[static_cast<size_t>(y * picture.width + x)] !=
                             reference.pixels[static_cast<size_t>(
                                 (y * reference.height / picture.height) * reference.width +
                                 x * reference.width / picture.width)];
        EXPECT_EQ(differing, 0);
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(replay.exit_code, 0) << replay.err;
}

}  // namespace
}  // namespace retrace
