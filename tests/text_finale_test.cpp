// The text-mode finale: its mode switch, the 47-step scroll-in and what each frame shows.
#include "effects/text_finale.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::TestHost;

constexpr int kRows = 50;
constexpr int kRowBytes = 160;
constexpr uint8_t kUnshownAttribute = 0x4E;

using Screen = std::array<uint8_t, kRows * kRowBytes>;
using Row = std::array<uint8_t, kRowBytes>;

// Every shown row tells itself apart by character and attribute; rows 40..49 carry an
// attribute that no shown row has, so any of their bytes on screen would stand out.
std::unique_ptr<TextPicture> distinct_picture() {
    auto picture = std::make_unique<TextPicture>();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 80; ++column) {
            const size_t cell = static_cast<size_t>(row * kRowBytes + 2 * column);
            (*picture)[cell] = static_cast<uint8_t>(0xB0 + (row + column) % 5);
            (*picture)[cell + 1] = row < 40 ? static_cast<uint8_t>(row + 1) : kUnshownAttribute;
        }
    }
    return picture;
}

Row picture_row(const TextPicture& picture, int row) {
    Row bytes;
    std::copy_n(picture.begin() + row * kRowBytes, kRowBytes, bytes.begin());
    return bytes;
}

Row screen_row(const Screen& screen, int row) {
    Row bytes;
    std::copy_n(screen.begin() + row * kRowBytes, kRowBytes, bytes.begin());
    return bytes;
}

Row blank_row() {
    Row bytes;
    for (int i = 0; i < kRowBytes; i += 2) {
        bytes[static_cast<size_t>(i)] = ' ';
        bytes[static_cast<size_t>(i + 1)] = kBlankAttribute;
    }
    return bytes;
}

Screen displayed(const VirtualPc& pc) {
    Screen screen;
    std::copy_n(pc.text().data(), screen.size(), screen.begin());
    return screen;
}

// Runs the finale from the graphics screen the credits leave, keeping the screen after
// every step: the retrace before step k + 1 shows what step k made of it.
struct FinaleRun {
    explicit FinaleRun(const TextPicture& picture, KeySchedule keys = {}) : host(std::move(keys)) {
        Registers graphics{.ax = 0x0013};
        pc.int10(graphics);
        host.on_retrace = [this](VirtualPc& machine, uint32_t frame) {
            if (frame >= 2) after_step.push_back(displayed(machine));
        };
        host.start(pc);
        run_text_finale(pc, picture);
        after_step.push_back(displayed(pc));
    }
    TestHost host;
    VirtualPc pc{host};
    std::vector<Screen> after_step;
};

TEST(TextFinaleTest, LeavesEightyByFiftyTextWithTheCursorOffAfter47Frames) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture);
    EXPECT_EQ(run.pc.frames(), 47u);
    EXPECT_EQ(run.pc.bios().mode, VideoMode::kText80x25);
    EXPECT_EQ(run.pc.bios().text_rows(), 50);
    EXPECT_EQ(run.pc.crtc().cursor_start(), 0x20);
    EXPECT_FALSE(run.pc.crtc().cursor_visible());
    EXPECT_EQ(run.after_step.size(), 47u);
}

TEST(TextFinaleTest, EdgeStepsOfTheScrollIn) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture);
    ASSERT_EQ(run.after_step.size(), 47u);
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(screen_row(run.after_step[0], row), blank_row()) << "step 0, row " << row;
        EXPECT_EQ(screen_row(run.after_step[1], row),
                  row == 49 ? picture_row(*picture, 0) : blank_row())
            << "step 1, row " << row;
        EXPECT_EQ(screen_row(run.after_step[40], row),
                  row < 10 ? blank_row() : picture_row(*picture, row - 10))
            << "step 40, row " << row;
    }
}

TEST(TextFinaleTest, LastStepLeavesBlankRowsThePictureAndCopiesOfRow39) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture);
    const Screen& last = run.after_step.back();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(screen_row(last, row), blank_row()) << row;
    for (int row = 4; row < 44; ++row)
        EXPECT_EQ(screen_row(last, row), picture_row(*picture, row - 4)) << row;
    for (int row = 44; row < 50; ++row)
        EXPECT_EQ(screen_row(last, row), picture_row(*picture, 39)) << row;
}

// Step k puts the picture's top row on screen row 50 − k; above it the mode set's blanks,
// below its row 39 the copies earlier steps left.
TEST(TextFinaleTest, EveryStepFollowsTheScrollTable) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture);
    for (int k = 0; k < 47; ++k) {
        const int top = 50 - k;
        for (int row = 0; row < kRows; ++row) {
            const Row expected =
                row < top ? blank_row() : picture_row(*picture, std::min(row - top, 39));
            ASSERT_EQ(screen_row(run.after_step[static_cast<size_t>(k)], row), expected)
                << "step " << k << ", row " << row;
        }
    }
}

TEST(TextFinaleTest, PictureRowsFortyToFortyNineNeverReachTheScreenNorTheWindow) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture);
    for (size_t k = 0; k < run.after_step.size(); ++k) {
        for (size_t i = 1; i < run.after_step[k].size(); i += 2) {
            ASSERT_NE(run.after_step[k][i], kUnshownAttribute) << "step " << k << ", byte " << i;
        }
    }
    for (uint16_t offset = 1; offset < kTextWindowSize; offset += 2) {
        ASSERT_NE(run.pc.text().read(offset), kUnshownAttribute) << offset;
    }
}

TEST(TextFinaleTest, EscapeHeldThroughoutIsNeverPolled) {
    const auto picture = distinct_picture();
    FinaleRun run(*picture, keys_of({{0, kScanEscapeDown}}));
    EXPECT_EQ(run.pc.frames(), 47u);
    EXPECT_EQ(run.pc.keyboard().reads(), 0u);
}

// The cursor stands on cell 0, which the scroll-in never writes: a lit cursor there would
// be the only foreground in the cell.
TEST(TextFinaleTest, NoFrameOfTheScrollInShowsTheCursor) {
    const auto picture = distinct_picture();
    TestHost host;
    VirtualPc pc(host);
    int frames_checked = 0;
    host.on_retrace = [&](VirtualPc& machine, uint32_t) {
        IndexedFrame frame;
        scan_out(machine, frame);
        ASSERT_EQ(frame.height, 400);
        ASSERT_EQ(machine.crtc().cursor_location(), 0);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(frame.at(x, y), 0) << "frame " << machine.frames();
        }
        ++frames_checked;
    };
    run_text_finale(pc, *picture);
    EXPECT_EQ(frames_checked, 47);
}

}  // namespace
}  // namespace retrace
