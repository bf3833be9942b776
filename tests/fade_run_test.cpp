// Fades in the whole run: one step per frame from the colours on screen down to black.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/demo.hpp"
#include "platform/default_palettes.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// The opening holds 239 frames; its fade waits frames 240..303, and write n shows at 240 + n.
constexpr uint32_t kOpeningFadeFirstWrite = 241;
// The credits' picture is shown at frame 3546 and held 479 frames; its fade waits from 4025.
constexpr uint32_t kCreditsFadeFirstWrite = 4026;
constexpr uint32_t kLastFrameBeforeFinale = 4088;

TEST(FadeRunTest, OpeningTextDarkensOneStepPerFrame) {
    const DacEntries text_colours = text_mode_default_dac();
    std::vector<uint32_t> wrong;
    IndexedFrame first_shown;
    auto frame = std::make_unique<IndexedFrame>();
    bool message_stays = true;
    testing::run_on_fresh_pc(demo_main, {}, [&](VirtualPc& pc, uint32_t k) {
        if (k == kOpeningFadeFirstWrite - 1) scan_out(pc, first_shown);
        if (k < kOpeningFadeFirstWrite || k > 303) return;
        scan_out(pc, *frame);
        message_stays &= frame->pixels == first_shown.pixels;
        const int step = static_cast<int>(k - kOpeningFadeFirstWrite);
        for (size_t i = 0; i < text_colours.size(); ++i) {
            if (frame->palette[i] != std::max(0, text_colours[i] - step)) {
                wrong.push_back(k);
                break;
            }
        }
    });
    EXPECT_TRUE(wrong.empty()) << "first wrong frame " << wrong.front();
    EXPECT_TRUE(message_stays) << "only the colours change while the text fades";
}

TEST(FadeRunTest, CreditsFadeEndsBlack) {
    DacEntries credits{};
    std::vector<uint32_t> wrong;
    int checked = 0;
    testing::run_on_fresh_pc(demo_main, {}, [&](VirtualPc& pc, uint32_t k) {
        if (k == kCreditsFadeFirstWrite - 1) credits = pc.dac().entries();
        if (k < kCreditsFadeFirstWrite || k > kLastFrameBeforeFinale) return;
        ++checked;
        const int step = static_cast<int>(k - kCreditsFadeFirstWrite);
        for (size_t i = 0; i < credits.size(); ++i) {
            if (pc.dac().entries()[i] != std::max(0, credits[i] - step)) {
                wrong.push_back(k);
                break;
            }
        }
    });
    EXPECT_EQ(checked, 63);
    EXPECT_TRUE(wrong.empty()) << "first wrong frame " << wrong.front();
    // One write after the last frame shown lowers every component by 63: nothing is left.
    EXPECT_LE(*std::max_element(credits.begin(), credits.end()), 63);
    EXPECT_GT(*std::max_element(credits.begin(), credits.end()), 0);
}

}  // namespace
}  // namespace retrace
