// Palette transfers and the 64-frame fade to black.
#include "primitives/palette.hpp"

#include <gtest/gtest.h>

#include "platform/ports.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::TestHost;

// Runs fade_out from `source` and returns the DAC after each of its 64 writes.
std::vector<DacEntries> fade_writes(const Palette& source, SceneState& scene,
                                    KeySchedule keys = {}) {
    TestHost host(std::move(keys));
    VirtualPc pc(host);
    host.start(pc);
    std::vector<DacEntries> writes;
    // As frame n + 1 begins, the DAC holds write n.
    host.on_retrace = [&](VirtualPc& p, uint32_t frame) {
        // Frame 1 begins with nothing written yet, so frames 2 to 64 record writes 1 to 63.
        if (frame > 1) writes.push_back(p.dac().entries());
    };
    fade_out(pc, scene, source);
    // No frame begins after write 64, so it is picked up here once the fade has returned.
    writes.push_back(pc.dac().entries());
    EXPECT_EQ(pc.frames(), 64u);
    // The fade does not poll the keyboard. Every test that uses this helper relies on that, the
    // Escape one above all.
    EXPECT_EQ(pc.keyboard().reads(), 0u);
    return writes;
}

TEST(FadeTest, BrightestComponentsStepDownOnePerWriteToBlack) {
    SceneState scene;
    Palette source;
    source.fill(63);
    // This component reaches 0 at write 11 and must stay there while the others go on stepping
    // down.
    source[0] = 10;
    scene.work_palette = source;
    // Here the source is the scene's own work palette, so the fade steps it down in place; the
    // loop at the end finds it all zero.
    const auto writes = fade_writes(scene.work_palette, scene);
    ASSERT_EQ(writes.size(), 64u);
    for (int n = 1; n <= 64; ++n) {
        // The first write shows the palette unreduced: write 1 gives 63, write 64 gives 0.
        EXPECT_EQ(writes[n - 1][1], 63 - (n - 1)) << "write " << n;
        EXPECT_EQ(writes[n - 1][0], std::max(0, 10 - (n - 1))) << "write " << n;
    }
    for (uint8_t c : scene.work_palette)
        ASSERT_EQ(c, 0);
}

TEST(FadeTest, AllZeroPaletteStillTakesSixtyFourFrames) {
    SceneState scene;
    // With nothing to step down the fade still takes its full length; the helper checks the 64
    // frames.
    const auto writes = fade_writes(Palette{}, scene);
    for (const DacEntries& write : writes) {
        for (uint8_t c : write)
            ASSERT_EQ(c, 0);
    }
}

TEST(FadeTest, AnotherSourceIsLeftUnchanged) {
    SceneState scene;
    Palette source;
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i % 64);
    // The source is a separate palette this time, so the steps must land in the scene's work
    // palette and not in it.
    const Palette copy = source;
    fade_writes(source, scene);
    EXPECT_EQ(source, copy);
}

TEST(FadeTest, ComponentAboveSixtyThreeDoesNotEndBlack) {
    SceneState scene;
    Palette source{};
    source[5] = 100;
    const auto writes = fade_writes(source, scene);
    // Write 64 follows 63 steps, so it sends 100 - 63 = 37, which fits in the DAC's six bits. One
    // more step after that write leaves 36 in the work palette.
    EXPECT_EQ(writes.back()[5], (100 - 63) & 0x3F);
    EXPECT_EQ(scene.work_palette[5], 36);
}

TEST(FadeTest, EscapeDuringAFadeChangesNothing) {
    SceneState scene;
    Palette source;
    source.fill(40);
    // Escape is down at frame 0 and again at frame 30, yet neither shortens the fade.
    const auto writes =
        fade_writes(source, scene, keys_of({{0, kScanEscapeDown}, {30, kScanEscapeDown}}));
    EXPECT_EQ(writes.size(), 64u);
}

TEST(PaletteTransferTest, ReadBackGivesEachComponentModuloSixtyFour) {
    TestHost host;
    VirtualPc pc(host);
    Palette written;
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>((i / 3) * (i % 3 + 1));
    set_palette(pc, written);
    Palette read;
    read_palette(pc, read);
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], written[i] % 64) << i;
}

TEST(PaletteTransferTest, TransferIsOneIndexWriteThen768DataWrites) {
    TestHost host;
    VirtualPc pc(host);
    std::vector<uint16_t> ports;
    pc.set_port_write_observer([&](uint16_t port, uint8_t) { ports.push_back(port); });
    set_palette(pc, Palette{});
    // One index write plus 256 * 3 data writes: the DAC moves on by itself after each component,
    // so the index is sent once.
    ASSERT_EQ(ports.size(), 769u);
    EXPECT_EQ(ports[0], kDacWriteIndex);
    // With the index write first and 768 data writes among the 769, nothing else was sent in
    // between.
    EXPECT_EQ(std::count(ports.begin(), ports.end(), kDacData), 768);
}

}  // namespace
}  // namespace retrace
