// The fire's copy into the unchained window, what the screen shows of it, and the scene's loop.
#include "effects/fire.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "data/fire_palette.hpp"
#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "primitives/palette.hpp"
#include "primitives/pictures.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::TestHost;

// Checks the fire's way to the screen: what fire_blit leaves in the four planes, which cells the
// scanned-out picture shows, and how run_fire counts frames and answers Escape. The blit tests set
// mode 13h and unchain the memory before they copy a buffer. run_fire_scene prepares mode, screen
// and palette, leaves the unchaining to run_fire and watches each retrace through a host callback.
// The finished buffer is compared with a fire replayed by fire_step from the same time of day.
void set_mode_13h(VirtualPc& pc) {
    Registers mode{.ax = 0x0013};
    pc.int10(mode);
}

void unchain(VirtualPc& pc) {
    // The low byte, 04, picks the sequencer's memory mode register, and the high byte, 06, is its
    // new value, with chain-4 off.
    pc.out16(kSequencerIndex, 0x0604);
}

FireBuffer random_buffer(uint32_t seed) {
    std::mt19937 random(seed);
    FireBuffer b{};
    for (uint8_t& c : b)
        c = static_cast<uint8_t>(random());
    return b;
}

// Offset o = 800·r + 160·k + j holds cell 160·r + j in planes 0 and 1 and the next cell in
// planes 2 and 3; nothing past the screen's 64,000 offsets is touched.
void expect_planes_hold(const GraphicsMemory& memory, const FireBuffer& b) {
    for (size_t o = 0; o < kPlaneSize; ++o) {
        const size_t c = o / 800 * kFireColumns + o % 160;
        const bool shown = o < kScreenBytes;
        for (size_t p = 0; p < kPlaneCount; ++p) {
            // Offset 1000 has r = 1 and j = 40, so planes 0 and 1 hold cell 200 and planes 2 and 3
            // cell 201. From 64,000 up the planes must already have been 0 before the blit.
            const uint8_t expected = shown ? b[c + p / 2] : 0;
            // A failure here leaves only this function; the calling test goes on.
            ASSERT_EQ(memory.plane_byte(p, static_cast<uint16_t>(o)), expected)
                << "plane " << p << " offset " << o;
        }
    }
}

TEST(FireBlitTest, EveryScreenOffsetHoldsItsCellInBothPlanePairs) {
    TestHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    set_mode_13h(*pc);
    unchain(*pc);
    const FireBuffer b = random_buffer(1);
    fire_blit(*pc, b);
    expect_planes_hold(pc->graphics(), b);
    EXPECT_EQ(pc->graphics().map_mask(), 0x0C);
}

TEST(FireBlitTest, ScreenPixelsShowTheirCells) {
    struct Case {
        int x, y;
        size_t row, column;
    };
    constexpr Case kCases[] = {{0, 0, 0, 0},     {2, 0, 0, 1},   {4, 0, 0, 4},       {160, 0, 0, 0},
                               {159, 2, 0, 157}, {160, 2, 1, 0}, {319, 199, 79, 157}};
    TestHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    auto frame = std::make_unique<IndexedFrame>();
    set_mode_13h(*pc);
    unchain(*pc);
    for (const Case& c : kCases) {
        FireBuffer b{};
        // One lit cell in a cold buffer, so the pixel reads 0xAB only if it shows this very cell.
        // Pixel (160, 2) is number 800 and starts row 1, just after (159, 2) ends row 0.
        b[c.row * kFireColumns + c.column] = 0xAB;
        fire_blit(*pc, b);
        scan_out(*pc, *frame);
        EXPECT_EQ(frame->at(c.x, c.y), 0xAB) << c.x << "," << c.y;
    }
}

TEST(FireBlitTest, TheScreenShowsTwoFiresOfTheEvenColumnPairs) {
    TestHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    auto frame = std::make_unique<IndexedFrame>();
    set_mode_13h(*pc);
    unchain(*pc);
    const FireBuffer b = random_buffer(2);
    fire_blit(*pc, b);
    scan_out(*pc, *frame);
    // Two rows to five lines; each half shows columns 4m and 4m + 1, two pixels each.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // A row covers 800 pixels, two and a half lines, so it can change at x = 160 within a
            // line. Pixel x = 6 gives column 4 · 1 + 2 / 2 = 5; columns 4m + 2 and 4m + 3 are
            // never on screen.
            const int row = (320 * y + x) / 800;
            const int column = 4 * ((x % 160) / 4) + (x % 4) / 2;
            ASSERT_EQ(frame->at(x, y), b[static_cast<size_t>(row * 160 + column)]) << x << "," << y;
        }
    }
}

// The scene on its own, its preconditions met: mode 13h, a cleared screen, the fire's palette.
struct FireRun {
    uint32_t frames = 0;
    uint64_t polls = 0;
    bool always_unchained_at_retrace = true;
    bool one_poll_per_frame_before = true;
};

FireRun run_fire_scene(VirtualPc& pc, TestHost& host, FireState& fire) {
    FireRun run;
    // The callback refers to the local run, so no retrace may follow once this function has
    // returned.
    host.on_retrace = [&run](VirtualPc& machine, uint32_t frame) {
        run.always_unchained_at_retrace &= !machine.graphics().chained();
        // Polls made before retrace k began: one after each of the frames 1 .. k − 1.
        run.one_poll_per_frame_before &= machine.keyboard().reads() == frame - 1;
    };
    set_mode_13h(pc);
    clear_screen(pc);
    set_palette(pc, fire_palette);
    host.start(pc);
    run_fire(pc, fire);
    run.frames = pc.frames();
    run.polls = pc.keyboard().reads();
    return run;
}

TEST(RunFireTest, RunsItsFramesUntil240OrEscapeAndStaysUnchained) {
    struct Case {
        const char* name;
        std::initializer_list<KeyEvent> keys;
        uint32_t frames;
        uint64_t polls;
    };
    // The scene shows a frame and then polls, except after frame 240. A key held from the start
    // therefore still costs one frame.
    const Case kCases[] = {
        {"no key", {}, 240, 239},
        {"Escape held from the start", {{0, kScanEscapeDown}}, 1, 1},
        {"Escape during frame 100", {{100, kScanEscapeDown}}, 100, 100},
        {"Escape pressed and released at once",
         {{50, kScanEscapeDown}, {50, kScanEscapeUp}},
         240,
         239},
        {"Escape at the last frame is never read", {{240, kScanEscapeDown}}, 240, 239},
    };
    for (const Case& c : kCases) {
        TestHost host(keys_of(c.keys));
        auto pc = std::make_unique<VirtualPc>(host);
        auto fire = std::make_unique<FireState>();
        const FireRun run = run_fire_scene(*pc, host, *fire);
        EXPECT_EQ(run.frames, c.frames) << c.name;
        EXPECT_EQ(run.polls, c.polls) << c.name;
        EXPECT_EQ(fire->frame_counter, c.frames) << c.name;
        EXPECT_TRUE(run.always_unchained_at_retrace) << c.name;
        EXPECT_TRUE(run.one_poll_per_frame_before) << c.name;
        EXPECT_FALSE(pc->graphics().chained()) << c.name;
        EXPECT_EQ(pc->graphics().memory_mode(), 0x06) << c.name;
        EXPECT_EQ(pc->graphics().map_mask(), 0x0C) << c.name;

        // The last frame computed is the one on the screen.
        auto expected = std::make_unique<FireState>();
        // The same host clock gives the same seed, so replaying as many steps as frames were shown
        // must reach the same buffer and state.
        seed_random(*pc, *expected);
        for (uint32_t frame = 0; frame < c.frames; ++frame)
            fire_step(*expected);
        EXPECT_EQ(fire->buffer, expected->buffer) << c.name;
        EXPECT_EQ(fire->random_state, expected->random_state) << c.name;
        expect_planes_hold(pc->graphics(), fire->buffer);
    }
}

TEST(RunFireTest, TheTimeOfDayChoosesTheFire) {
    std::vector<FireBuffer> last_frames;
    // The equal pair shows that a run repeats. The third time is one hundredth later, which
    // changes one byte of the seed from 0x19 to 0x1A.
    for (const DosTime time :
         {DosTime{9, 5, 30, 25}, DosTime{9, 5, 30, 25}, DosTime{9, 5, 30, 26}}) {
        TestHost host({}, time);
        auto pc = std::make_unique<VirtualPc>(host);
        auto fire = std::make_unique<FireState>();
        run_fire_scene(*pc, host, *fire);
        last_frames.push_back(fire->buffer);
    }
    EXPECT_EQ(last_frames[0], last_frames[1]);
    EXPECT_NE(last_frames[0], last_frames[2]);
}

}  // namespace
}  // namespace retrace
