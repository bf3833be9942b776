// The rotation scene: 765 frames, the step carried on, Escape after every wait, in a whole run.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "driver/demo.hpp"
#include "driver/demo_storage.hpp"
#include "effects/rotation.hpp"
#include "platform/ports.hpp"
#include "platform/program.hpp"
#include "platform/scan_out.hpp"
#include "primitives/palette.hpp"
#include "rotation_closed_form.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::kRotationColumns;
using testing::kRotationRows;
using testing::rotation_offset;
using testing::rotation_pixel;
using testing::run_on_fresh_pc;
using testing::TestHost;

// Runs the rotation scene on a virtual machine and compares the screen with the closed form as
// frames begin. The fixture prepares what the scene relies on, and its storage keeps the step
// between runs, so a second run continues the turn. Retrace callbacks look at the picture, while
// the counts of frames and keyboard reads show that Escape is polled once a frame. The last test
// plays the demo from its start and finds the same scene after the ones before it.
constexpr uint32_t kRotationFrames = 765;

// The first screen byte where the block differs from the closed form at `step`, if any.
std::optional<int> block_mismatch(const VirtualPc& pc, uint8_t step) {
    for (int r = 0; r < kRotationRows; ++r) {
        for (int c = 0; c < kRotationColumns; ++c) {
            // Rows start 321 bytes apart, so the last pixel is at 321 * 54 + 52 = 17386, well
            // within 16 bits.
            const auto offset = static_cast<uint16_t>(rotation_offset(r, c));
            if (pc.graphics().read(offset) != rotation_pixel(texture, step, r, c)) return offset;
        }
    }
    return std::nullopt;
}

// The scene as the driver starts it: mode 13h, the texture's palette, the row offsets.
class RotationSceneTest : public ::testing::Test {
  protected:
    // The machine is built on *host, so the host has to exist first. The storage is left as it is
    // apart from the row offsets: a test that starts again must reset it to begin at step 0.
    void start(KeySchedule keys = {}) {
        host = std::make_unique<TestHost>(std::move(keys));
        pc = std::make_unique<VirtualPc>(*host);
        host->start(*pc);
        Registers mode{.ax = 0x0013};
        pc->int10(mode);
        set_palette(*pc, texture_palette);
        build_row_offsets(storage.rotation.row_offsets);
    }
    // True if the scene ended the demo instead of returning.
    bool run() {
        try {
            run_rotation(*pc, storage.scene, storage.rotation);
        } catch (const ProgramExit&) {
            // The demo ends by throwing ProgramExit, which would otherwise leave the test as an
            // uncaught exception.
            return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the machine goes before the host it was built on.
    std::unique_ptr<TestHost> host;
    std::unique_ptr<VirtualPc> pc;
    DemoStorage storage;
};

TEST_F(RotationSceneTest, EachFrameShowsTheNextStepAndASecondRunCarriesOnFromWhereTheFirstStopped) {
    start();
    std::vector<uint32_t> wrong_frames;
    // The step is a byte and wraps: frame 256 shows step 255, frame 257 shows step 0, and the
    // second run's first frame, 766, shows step 253.
    host->on_retrace = [&](VirtualPc& machine, uint32_t frame) {
        // The step is never reset, so frame k shows step k − 1 across both runs.
        if (block_mismatch(machine, static_cast<uint8_t>(frame - 1))) wrong_frames.push_back(frame);
    };
    for (uint32_t run_number = 1; run_number <= 2; ++run_number) {
        ASSERT_FALSE(run()) << "run " << run_number;
        EXPECT_EQ(pc->frames(), run_number * kRotationFrames);
        EXPECT_EQ(pc->keyboard().reads(), run_number * kRotationFrames);
        // Unlike the step, this counter starts again with the scene, so it reads 765 after both
        // runs.
        EXPECT_EQ(storage.scene.frame_counter, kRotationFrames);
    }
    // 1530 frames leave the byte at 1530 - 5 * 256 = 250.
    EXPECT_EQ(storage.rotation.step, static_cast<uint8_t>(2 * kRotationFrames));
    // The message is built only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(wrong_frames.empty())
        << wrong_frames.size() << " frames wrong, the first " << wrong_frames.front();
}

// Frame 765 shows step 764, which is 252 in a byte (764 - 512). The step is then advanced once
// more.
TEST_F(RotationSceneTest, TheFirstRunEndsOnStep252AndLeavesTheStepAt253) {
    start();
    uint32_t last_frame = 0;
    host->on_retrace = [&](VirtualPc& machine, uint32_t frame) {
        last_frame = frame;
        if (frame == kRotationFrames) {
            EXPECT_EQ(block_mismatch(machine, 252), std::nullopt);
        }
    };
    ASSERT_FALSE(run());
    EXPECT_EQ(last_frame, kRotationFrames);
    EXPECT_EQ(storage.rotation.step, 253);
}

TEST_F(RotationSceneTest, EscapeIsFoundAfterEveryWaitTheLastIncluded) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        bool exits;
        uint32_t frames;
    };
    // A key takes effect at the poll after the wait in which it arrives, so the exit frame is the
    // key's own, except that frame 0 is noticed at 1. A press and release in the same frame leave
    // only the release to be read.
    const std::vector<Case> cases = {
        {"held from the start: the first poll comes after the first wait",
         {{0, kScanEscapeDown}},
         true,
         1},
        {"down as frame 300 begins", {{300, kScanEscapeDown}}, true, 300},
        {"down as the 765th frame begins", {{765, kScanEscapeDown}}, true, 765},
        {"down and up between two polls",
         {{400, kScanEscapeDown}, {400, kScanEscapeUp}},
         false,
         765},
        {"another key", {{500, 0x1E}}, false, 765},
    };
    for (const Case& k : cases) {
        KeySchedule keys;
        for (const KeyEvent& event : k.keys)
            keys.add(event);
        // Without this the next case would go on from the step the last one reached.
        storage = DemoStorage{};
        start(std::move(keys));
        EXPECT_EQ(run(), k.exits) << k.name;
        EXPECT_EQ(pc->frames(), k.frames) << k.name;
        EXPECT_EQ(pc->keyboard().reads(), k.frames) << k.name;
        EXPECT_EQ(host->console, k.exits ? "Exhale!" : "") << k.name;
        // Leaving through Escape puts the text mode back, while a scene that returns leaves mode
        // 13h on.
        EXPECT_EQ(pc->bios().mode, k.exits ? VideoMode::kText80x25 : VideoMode::kGraphics320x200)
            << k.name;
    }
}

// The scenes the sequence plays before the rotation, with the frames the scene table gives them.
struct SceneFrames {
    const char* name;
    uint32_t frames;
};
constexpr SceneFrames kScenesBeforeRotation[] = {
    {"opening", 303}, {"title_1", 319}, {"title_2", 319}, {"trail_1", 450}, {"wobble", 635}};
// Polls before the rotation: the holds of 4 s and 2 s twice, the trail's 449, the wobble's
// 511 and its 1 s hold.
constexpr uint64_t kPollsBeforeRotation = 239 + 119 + 119 + 449 + 511 + 59;

TEST(RotationInTheSequenceTest, EscapeAtThePollAfterTheLastRotationFrameEndsTheDemo) {
    uint32_t before = 0;
    for (const SceneFrames& scene : kScenesBeforeRotation)
        before += scene.frames;
    // The earlier scenes take 303 + 319 + 319 + 450 + 635 = 2026 frames, so the rotation runs from
    // frame 2027 to 2791.
    const uint32_t last = before + kRotationFrames;
    DacEntries texture_dac{};
    // The VGA's DAC keeps six bits of each colour component, so the expected palette is cut to
    // them.
    for (size_t i = 0; i < texture_dac.size(); ++i)
        texture_dac[i] = texture_palette[i] & 0x3F;

    int checked = 0;
    auto shown = std::make_unique<IndexedFrame>();
    const auto result = run_on_fresh_pc(
        demo_main, keys_of({{last, kScanEscapeDown}}), [&](VirtualPc& pc, uint32_t frame) {
            if (frame != before + 1 && frame != last) return;
            ++checked;
            scan_out(pc, *shown);
            EXPECT_EQ(shown->palette, texture_dac) << "frame " << frame;
            EXPECT_EQ(block_mismatch(pc, static_cast<uint8_t>((frame - before - 1) % 256)),
                      std::nullopt)
                << "frame " << frame;
            // The mode set cleared everything the block does not cover.
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    // Row y of the block starts at 321 * y, which is column y of screen row y, so
                    // the block leans right by a pixel a row.
                    const bool in_block = y < kRotationRows && x >= y && x < y + kRotationColumns;
                    if (!in_block) {
                        ASSERT_EQ(shown->at(x, y), 0)
                            << "frame " << frame << " at " << x << "," << y;
                    }
                }
            }
        });
    // Makes the test fail if the run ended before either frame was looked at.
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.frames, last);
    // 1496 polls in the earlier scenes and 765 here make 2261.
    EXPECT_EQ(result.polls, kPollsBeforeRotation + kRotationFrames);
    EXPECT_EQ(result.console, "The audience is inhaling...Exhale!");
}

}  // namespace
}  // namespace retrace
