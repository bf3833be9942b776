// The wobble table and the wobble loop, run on a fresh machine with a picture of known bytes.
#include "effects/wobble.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/compile_time_math.hpp"
#include "data/wobble_table.hpp"
#include "platform/ports.hpp"
#include "screen_checks.hpp"

namespace retrace {
namespace {

using testing::copy_screen;
using testing::GraphicsMachine;
using testing::keys_of;

// Checks the wobble's offset table against known values and the sine, then runs the wobble loop on
// a virtual machine and reads its video memory at each retrace. The loop tests share one fixture
// picture and hook on_retrace, where the shift on screen is measured and compared with the table.
// The frame counted from 1 as n uses table entry (244 + n) % 256, which is how the frame numbers
// in the tests are chosen. The last test runs the loop as a whole program to see when Escape ends
// it.
TEST(WobbleTableTest, SampleEntriesAndTheDwellsAtBothEnds) {
    const std::pair<int, int> samples[] = {{0, 32},  {1, 32},   {2, 33},  {3, 34},   {4, 35},
                                           {64, 63}, {128, 32}, {192, 0}, {244, 22}, {245, 23}};
    for (auto [index, value] : samples) {
        EXPECT_EQ(wobble_table[static_cast<size_t>(index)], value) << index;
    }
    for (size_t i = 0; i < 256; ++i) {
        // Comparing two truth values checks both directions: 63 must appear throughout 54 to 74
        // and nowhere else. The run of zeros below is checked the same way.
        EXPECT_EQ(wobble_table[i] == 63, i >= 54 && i <= 74) << i;
        EXPECT_EQ(wobble_table[i] == 0, i >= 182 && i <= 202) << i;
    }
}

// Away from the quarter turns no value lies near an integer, so the library's sine agrees.
TEST(WobbleTableTest, EveryOtherEntryIsTheFlooredSineCutAt63) {
    for (int i = 0; i < 256; ++i) {
        // At index 128 the exact value is 32, so a rounding error just below it would floor to 31.
        if (i % 64 == 0) continue;
        const double value = std::floor(32.0 + 32.0 * std::sin(2.0 * kPi * i / 256.0));
        // At index 53 the sine gives about 62.8, which floors to 62; index 54 gives about 63.04
        // and so starts the dwell at 63.
        ASSERT_EQ(wobble_table[static_cast<size_t>(i)], std::min(63.0, value)) << i;
    }
}

// A block whose image bytes are scattered, so that 16 of them found on screen give the shift.
const PictureBlock& fixture_block() {
    // Built on the first call and shared by later ones, so a test that altered it would affect the
    // rest. It lives on the heap because it is large.
    static const auto block = [] {
        auto made = std::make_unique<PictureBlock>();
        // Keeps the palette bytes within 0 to 63, the range of a 6-bit VGA colour component.
        for (size_t i = 0; i < 768; ++i) {
            (*made)[i] = static_cast<uint8_t>(i % 64);
        }
        // The product wraps at 32 bits and its top byte is kept, so the image starts 0, 158, 60
        // and neighbouring runs differ.
        for (uint32_t a = 0; a < kScreenBytes; ++a) {
            (*made)[768 + a] = static_cast<uint8_t>((a * 2654435761u) >> 24);
        }
        return made;
    }();
    return *block;
}

const uint8_t* fixture_image() {
    return fixture_block().data() + 768;
}

// Not zero, so bytes left alone can be told from bytes cleared to black.
constexpr uint8_t kLeftBehind = 0x5A;  // what the previous scene left on screen

GraphicsMachine& prepared(GraphicsMachine& machine) {
    machine.pc().graphics().fill(0, kLeftBehind, kScreenBytes);
    return machine;
}

// The positions match the fixture's layout, palette first and image after its 768 bytes. Phase and
// frame keep their defaults.
SceneState wobble_scene() {
    SceneState scene;
    scene.image_position = 768;
    scene.palette_position = 0;
    return scene;
}

// Finds the shift by looking for the image's first 16 bytes at offsets 0 to 63, the table's range.
// Returns -1 when nothing matches. A move from 23 to 24 leaves one old byte at 23, too little for
// a second match.
int shown_offset(const VirtualPc& pc) {
    int found = -1;
    for (int d = 0; d < 64; ++d) {
        bool match = true;
        for (int i = 0; i < 16 && match; ++i) {
            match = pc.graphics().read(static_cast<uint16_t>(d + i)) == fixture_image()[i];
        }
        if (match) {
            if (found >= 0) return -2;  // ambiguous: the fixture failed
            found = d;
        }
    }
    return found;
}

TEST(RunWobbleTest, OffsetsFollowTheTableFromPhase245ForTwoSwings) {
    GraphicsMachine machine;
    const auto before = std::make_unique<PictureBlock>(fixture_block());
    std::vector<int> offsets;
    bool palette_at_first_frame = false;
    // Runs inside run_wobble at each retrace, so it sees the screen as that frame shows it.
    machine.host().on_retrace = [&](VirtualPc& pc, uint32_t frame) {
        offsets.push_back(shown_offset(pc));
        if (frame == 1) {
            palette_at_first_frame = std::equal(pc.dac().entries().begin(),
                                                pc.dac().entries().end(), fixture_block().begin());
        }
    };
    SceneState scene = wobble_scene();
    run_wobble(prepared(machine).pc(), scene, fixture_block());

    EXPECT_EQ(machine.pc().frames(), 512u);
    EXPECT_EQ(machine.pc().keyboard().reads(), 511u);
    // The last frame uses (245 + 511) % 256 = 244.
    EXPECT_EQ(scene.wobble_phase, 244);
    EXPECT_EQ(scene.wobble_frame, 512);
    EXPECT_TRUE(palette_at_first_frame);
    EXPECT_EQ(fixture_block(), *before) << "the picture is never altered";
    ASSERT_EQ(offsets.size(), 512u);
    EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 12),
              (std::vector<int>{23, 24, 24, 25, 26, 27, 28, 28, 29, 30, 31, 32}));
    EXPECT_EQ(offsets.back(), 22);
    // The dwell at 63 is 21 entries long and is passed in both swings, which gives 42; the same
    // holds for 0.
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 63), 42);
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 0), 42);
    for (size_t k = 0; k < offsets.size(); ++k) {
        ASSERT_EQ(offsets[k], wobble_table[(245 + k) % 256]) << "frame " << k + 1;
    }
}

// Checks that screen offsets from..to (inclusive, up to 64,062) hold the image from byte 0.
void expect_image_from(const VirtualPc& pc, int from, int to, uint32_t frame) {
    // A failed ASSERT leaves just this helper, and the caller carries on.
    for (int a = from; a <= to; ++a) {
        ASSERT_EQ(pc.graphics().read(static_cast<uint16_t>(a)), fixture_image()[a - from])
            << "frame " << frame << " offset " << a;
    }
}

TEST(RunWobbleTest, EachFrameIsOneCopyStartingAtItsOffset) {
    GraphicsMachine machine;
    std::array<uint8_t, 63> row_start_before{};
    // Counts the cases that reached their end, so a frame that never came cannot pass unnoticed.
    int checked = 0;
    machine.host().on_retrace = [&](VirtualPc& pc, uint32_t frame) {
        const auto& graphics = pc.graphics();
        switch (frame) {
            case 1:  // offset 23: row 0's first bytes still show the previous scene
                for (uint16_t a = 0; a < 23; ++a) {
                    ASSERT_EQ(graphics.read(a), kLeftBehind) << a;
                }
                expect_image_from(pc, 23, 23 + 63999, frame);
                ++checked;
                break;
            // Frame 65 uses entry 53, offset 62. Its first 63 bytes are saved because the next
            // copy starts at 63 and must not touch them.
            case 65:
                for (uint16_t a = 0; a < 63; ++a) {
                    row_start_before[a] = graphics.read(a);
                }
                break;
            case 66:  // offset 63: the copy reaches 64,062, offsets 0..62 keep their bytes
                expect_image_from(pc, 63, 64062, frame);
                for (uint16_t a = 0; a < 63; ++a) {
                    ASSERT_EQ(graphics.read(a), row_start_before[a]) << a;
                }
                ++checked;
                break;
            // Frame 194 uses (245 + 193) % 256 = 182, the first entry of the dwell at 0.
            case 194: {  // offset 0: the picture exactly as stored
                testing::Screen screen;
                copy_screen(pc, screen);
                EXPECT_TRUE(std::equal(screen.begin(), screen.end(), fixture_image()));
                ++checked;
                break;
            }
            default:
                break;
        }
    };
    SceneState scene = wobble_scene();
    run_wobble(prepared(machine).pc(), scene, fixture_block());
    EXPECT_EQ(checked, 3);
}

// Gives run_program an entry that takes just the machine, with a fresh scene for each run.
void wobble_entry(VirtualPc& pc) {
    SceneState scene = wobble_scene();
    run_wobble(pc, scene, fixture_block());
}

// Each key arrives as its retrace begins; the wobble polls after each wait but the 512th.
TEST(RunWobbleTest, EscapeIsSeenAfterFrames1To511Only) {
    struct Case {
        uint32_t key_frame;
        uint32_t frames;
        uint64_t polls;
        bool exited;
    };
    // A key at 511 is caught by the last poll. One at 512 comes after it, so the loop ends by
    // itself with 511 polls.
    for (const Case& c :
         {Case{0, 1, 1, true}, Case{511, 511, 511, true}, Case{512, 512, 511, false}}) {
        GraphicsMachine machine(keys_of({{c.key_frame, kScanEscapeDown}}));
        EXPECT_EQ(run_program(machine.pc(), wobble_entry), 0);
        EXPECT_EQ(machine.pc().frames(), c.frames) << "key at " << c.key_frame;
        EXPECT_EQ(machine.pc().keyboard().reads(), c.polls) << "key at " << c.key_frame;
        // The exit code is 0 either way, so the farewell on the console tells an Escape from a
        // normal end. It must also be absent in the third case.
        EXPECT_EQ(machine.host().console == "Exhale!", c.exited) << "key at " << c.key_frame;
    }
}

}  // namespace
}  // namespace retrace
