// Showing, holding, wiping and clearing full-screen pictures.
#include "primitives/pictures.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ports.hpp"
#include "primitives/palette.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::TestHost;

// Checks what the picture routines do to the screen, the DAC, the frame count and the keyboard.
// The fixture sets mode 13h and fills a block that serves as palette from byte 0 and as image from
// byte 768. Where the order of events matters, a test looks at the machine from inside a port
// write or retrace callback, then checks the end state. The hold tests build their own machines,
// so their counts start from zero.
class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Registers mode{.ax = 0x0013};
        pc.int10(mode);
        // i * 13 alone repeats every 256 bytes; i / 700 breaks the repeat, so a copy from a wrong
        // offset shows.
        for (size_t i = 0; i < kPictureBlockBytes; ++i)
            block->at(i) = static_cast<uint8_t>(i * 13 + i / 700);
        scene.image_position = 768;
        scene.palette_position = 0;
    }
    uint8_t screen(size_t offset) const {
        return pc.graphics().read(static_cast<uint16_t>(offset));
    }

    TestHost host;
    // Built from host, so it must stay declared after it: members are constructed in order of
    // declaration.
    VirtualPc pc{host};
    SceneState scene;
    std::unique_ptr<PictureBlock> block = std::make_unique<PictureBlock>();
};

TEST_F(PicturesTest, ShowPictureCopiesTheImageWhileEveryColourIsBlack) {
    int dac_index_writes = 0;
    bool image_was_in_place_before_palette = false;
    bool dac_was_black_at_palette_load = false;
    pc.set_port_write_observer([&](uint16_t port, uint8_t) {
        if (port != kDacWriteIndex) return;
        // The first index write starts the load of black, the second the picture's own palette.
        // The observer looks at the second before any of its data is sent, when the image must be
        // complete and the DAC still black.
        if (++dac_index_writes == 2) {
            bool image = true;
            for (size_t a = 0; a < kScreenBytes; ++a)
                image &= screen(a) == block->at(768 + a);
            image_was_in_place_before_palette = image;
            bool black = true;
            for (uint8_t c : pc.dac().entries())
                black &= c == 0;
            dac_was_black_at_palette_load = black;
        }
    });
    show_picture(pc, scene, *block);
    EXPECT_EQ(dac_index_writes, 2);
    EXPECT_TRUE(image_was_in_place_before_palette);
    EXPECT_TRUE(dac_was_black_at_palette_load);
    for (size_t i = 0; i < 768; ++i)
        ASSERT_EQ(pc.dac().entries()[i], block->at(i) & 0x3F) << i;
    // The whole change happens without waiting for a retrace.
    EXPECT_EQ(pc.frames(), 0u);
}

TEST_F(PicturesTest, TopLineRunsFrom641To960) {
    scene.line_colour = 15;
    draw_top_line(pc, scene);
    for (size_t a = 0; a < 2000; ++a) {
        // 320 pixels, but not one row: row 2 starts at 640, so the line runs from column 1 of row
        // 2 to column 0 of row 3.
        ASSERT_EQ(screen(a), (a >= 641 && a <= 960) ? 15 : 0) << a;
    }
}

TEST_F(PicturesTest, HoldWaitsSixtyNMinusOneFramesPollingBeforeEach) {
    for (uint16_t seconds : {1, 2, 8}) {
        TestHost quiet;
        VirtualPc machine(quiet);
        std::vector<uint64_t> polls_when_retrace_begins;
        quiet.on_retrace = [&](VirtualPc& p, uint32_t) {
            polls_when_retrace_begins.push_back(p.keyboard().reads());
        };
        scene.hold_seconds = seconds;
        hold_seconds(machine, scene);
        // One frame fewer than the counter suggests: a hold of 2 seconds waits 119 frames and
        // polls 119 times, while frame_counter ends at 120.
        EXPECT_EQ(machine.frames(), 60u * seconds - 1);
        EXPECT_EQ(machine.keyboard().reads(), 60u * seconds - 1);
        EXPECT_EQ(scene.frame_counter, 60 * seconds);
        // The k-th poll comes just before the k-th wait.
        for (size_t k = 0; k < polls_when_retrace_begins.size(); ++k)
            ASSERT_EQ(polls_when_retrace_begins[k], k + 1);
    }
}

TEST_F(PicturesTest, HoldEnteredWithEscapeDownExitsBeforeAnyFrame) {
    TestHost held(keys_of({{0, kScanEscapeDown}}));
    VirtualPc machine(held);
    held.start(machine);
    scene.hold_seconds = 2;
    // The poll comes before the first wait, so a key already down ends the program with no frame
    // shown.
    EXPECT_THROW(hold_seconds(machine, scene), ProgramExit);
    EXPECT_EQ(machine.frames(), 0u);
    EXPECT_EQ(held.console, "Exhale!");
}

TEST_F(PicturesTest, WipeFillsOneRowPerFrameFromTheTop) {
    pc.graphics().fill(0, 0x33, kScreenBytes);
    scene.wipe_colour = 9;
    bool rows_right = true;
    host.on_retrace = [&](VirtualPc& p, uint32_t frame) {
        // As frame k begins, rows 0..k−1 hold the wipe colour and rows k.. are untouched.
        for (size_t a = 0; a < kScreenBytes; a += 53) {
            // a / 320 is the row, so as frame 1 begins only row 0 is filled. The step of 53
            // samples each row at least six times, at shifting columns.
            const uint8_t expected = a / 320 < frame ? 9 : 0x33;
            rows_right &= p.graphics().read(static_cast<uint16_t>(a)) == expected;
        }
    };
    wipe_down(pc, scene);
    EXPECT_TRUE(rows_right);
    EXPECT_EQ(pc.frames(), 200u);
    EXPECT_EQ(pc.keyboard().reads(), 0u);
    // Ends one past the last row, 199.
    EXPECT_EQ(scene.wipe_row, 200);
    for (size_t a = 0; a < kScreenBytes; ++a)
        ASSERT_EQ(screen(a), 9);
}

TEST_F(PicturesTest, ClearScreenZeroesTheScreenAndLeavesTheDac) {
    // Showing a picture first gives the screen and the DAC contents that a wrong clear would
    // visibly leave or lose.
    show_picture(pc, scene, *block);
    const DacEntries before = pc.dac().entries();
    clear_screen(pc);
    for (size_t a = 0; a < kScreenBytes; ++a)
        ASSERT_EQ(screen(a), 0);
    EXPECT_EQ(pc.dac().entries(), before);
}

}  // namespace
}  // namespace retrace
