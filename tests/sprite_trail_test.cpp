// The additive sprite draw and the trail loop, on a fresh machine in mode 13h.
#include "effects/sprite_trail.hpp"

#include <gtest/gtest.h>

#include "data/trail_palettes.hpp"
#include "platform/ports.hpp"
#include "screen_checks.hpp"

namespace retrace {
namespace {

using testing::copy_screen;
using testing::figures_of;
using testing::GraphicsMachine;
using testing::keys_of;
using testing::Screen;
using testing::sprite_box_at;

// Checks the additive sprite draw and the 450-frame trail loop built on it, by reading the
// emulated screen back. The draw tests compare single bytes. The trail tests go by the count, sum
// and bounding box of the lit pixels, and by how many frames and keyboard polls a run took. The
// caller owns the TrailState, so its motion indices can last from one run to the next, while a new
// machine starts with its own screen and counters.
TEST(DrawSpriteAdditiveTest, OneDrawOnAClearedScreenIsTheSpriteAtItsPlace) {
    // The last place is the furthest a 16 by 16 sprite fits: 304 + 16 = 320 and 184 + 16 = 200.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{150, 57}, std::pair{304, 184}}) {
        GraphicsMachine machine;
        draw_sprite_additive(machine.pc(), sprite.bytes.data(), sprite.width, sprite.height,
                             static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        Screen screen;
        copy_screen(machine.pc(), screen);
        const auto figures = figures_of(screen.data());
        EXPECT_EQ(figures.nonzero, 212);
        EXPECT_EQ(figures.sum, 1067);
        EXPECT_EQ(figures.box, sprite_box_at(x, y));
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                ASSERT_EQ(screen[static_cast<size_t>((y + row) * 320 + x + column)],
                          sprite.bytes[static_cast<size_t>(row * 16 + column)])
                    << "at " << x << "," << y << " row " << row << " column " << column;
            }
        }
    }
}

TEST(DrawSpriteAdditiveTest, AddsModulo256AndLeavesTheBytesUnderZeros) {
    // Two rows of three: zeros over bytes that earlier draws left nonzero.
    constexpr std::array<uint8_t, 6> kSprite = {10, 0, 1, 0, 200, 0};
    GraphicsMachine machine;
    GraphicsMemory& screen = machine.pc().graphics();
    // An offset is y · 320 + x, here 6440, and the row below starts at 6760.
    const uint16_t top = 20 * 320 + 40;
    const uint16_t below = top + 320;
    for (uint16_t a : {top, static_cast<uint16_t>(top + 1), static_cast<uint16_t>(top + 2), below,
                       static_cast<uint16_t>(below + 1), static_cast<uint16_t>(below + 2)}) {
        // 250 is near enough to the top of a byte for the larger sprite values to wrap, and being
        // nonzero it shows whether a zero in the sprite wiped it.
        screen.write(a, 250);
    }
    draw_sprite_additive(machine.pc(), kSprite.data(), 3, 2, 40, 20);
    // 250 + 10 = 260, which wraps to 4. Likewise, on the row below, 250 + 200 = 450 leaves 194.
    EXPECT_EQ(screen.read(top), 4);
    EXPECT_EQ(screen.read(top + 1), 250);
    EXPECT_EQ(screen.read(top + 2), 251);
    EXPECT_EQ(screen.read(below), 250);
    EXPECT_EQ(screen.read(below + 1), 194);
    EXPECT_EQ(screen.read(below + 2), 250);
    // This byte was not filled beforehand, so anything but 0 means the draw went past its width of
    // 3.
    EXPECT_EQ(screen.read(top + 3), 0) << "the row ends after its width";
}

TEST(RunSpriteTrailTest, TrailTwoGoesOnFromWhereTrailOneLeftTheIndices) {
    struct Scene {
        const char* name;
        const Palette& palette;
        const MotionTable& motion;
        uint8_t x_index_after;
        uint8_t y_index_after;
        int nonzero;
        long sum;
    };
    const Scene scenes[] = {
        {"trail_1", trail_palette_1, motion_slow, 131, 118, 7813, 470678},
        {"trail_2", trail_palette_2, motion_fast, 7, 56, 9084, 466582},
    };
    // Declared outside the loop on purpose: the second scene starts from the indices 131 and 118
    // that the first one leaves. Its expected figures hold only in this order, so swapping the
    // scenes or resetting the state breaks them.
    TrailState trail;
    for (const Scene& scene : scenes) {
        // Each scene gets a machine of its own, so the frame and poll counts start again and no
        // pixels of the first trail enter the second's sums.
        GraphicsMachine machine;
        SceneState state;
        run_sprite_trail(machine.pc(), state, trail, scene.palette, scene.motion);
        EXPECT_EQ(machine.pc().frames(), 450u) << scene.name;
        // One less than the frames, because the loop ends after the last wait without polling
        // again.
        EXPECT_EQ(machine.pc().keyboard().reads(), 449u) << scene.name;
        EXPECT_EQ(state.frame_counter, 450) << scene.name;
        EXPECT_EQ(trail.x_index, scene.x_index_after) << scene.name;
        EXPECT_EQ(trail.y_index, scene.y_index_after) << scene.name;
        Screen screen;
        copy_screen(machine.pc(), screen);
        const auto figures = figures_of(screen.data());
        EXPECT_EQ(figures.nonzero, scene.nonzero) << scene.name;
        EXPECT_EQ(figures.sum, scene.sum) << scene.name;
        EXPECT_EQ(figures.box, (testing::Box{50, 50, 165, 165})) << scene.name;
    }
}

TEST(RunSpriteTrailTest, FirstFrameShowsOneSpriteInTheScenePalette) {
    GraphicsMachine machine;
    SceneState state;
    TrailState trail;
    bool checked = false;
    // Set before the run, since frame 1 occurs inside it. The callback sees the machine as it
    // stands at that retrace; afterwards the screen would hold the whole trail.
    machine.host().on_retrace = [&](VirtualPc& pc, uint32_t frame) {
        if (frame != 1) return;
        checked = true;
        for (size_t i = 0; i < 768; ++i) {
            // The DAC holds six bits a component, so the palette bytes are masked before the
            // comparison.
            ASSERT_EQ(pc.dac().entries()[i], trail_palette_2[i] & 63) << i;
        }
        Screen screen;
        copy_screen(pc, screen);
        EXPECT_EQ(figures_of(screen.data()).nonzero, 212) << "one sprite by the first frame";
    };
    run_sprite_trail(machine.pc(), state, trail, trail_palette_2, motion_fast);
    // Without this the test would pass even if the callback never reached frame 1.
    EXPECT_TRUE(checked);
}

// Each key arrives as its retrace begins; the trail polls after each wait but the 450th.
TEST(RunSpriteTrailTest, EscapeIsSeenAfterFrames1To449Only) {
    struct Case {
        uint32_t key_frame;
        uint32_t frames;
        uint64_t polls;
        bool exited;
    };
    // A key at 0 is waiting at the first poll, so the run ends after one frame. One at 449 is
    // caught by the last poll. One at 450 comes after that poll, so the trail runs to its end.
    for (const Case& c :
         {Case{0, 1, 1, true}, Case{449, 449, 449, true}, Case{450, 450, 449, false}}) {
        GraphicsMachine machine(keys_of({{c.key_frame, kScanEscapeDown}}));
        // Run through run_program so that an exit by Escape comes back here as a code instead of
        // ending the test.
        const int code = run_program(machine.pc(), [](VirtualPc& pc) {
            SceneState state;
            TrailState trail;
            run_sprite_trail(pc, state, trail, trail_palette_1, motion_slow);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(machine.pc().frames(), c.frames) << "key at " << c.key_frame;
        EXPECT_EQ(machine.pc().keyboard().reads(), c.polls) << "key at " << c.key_frame;
        // The code is 0 whether or not Escape was seen, so the console text is what tells the two
        // endings apart.
        EXPECT_EQ(machine.host().console == "Exhale!", c.exited) << "key at " << c.key_frame;
    }
}

}  // namespace
}  // namespace retrace
