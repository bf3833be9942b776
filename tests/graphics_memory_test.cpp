// Plane routing under chained and unchained addressing, seen through the mode 13h scan-out.
#include "platform/graphics_memory.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

// Drives the graphics planes through single writes, runs, fills and addressing changes, then
// checks the plane bytes, what a window read returns and the mode 13h picture. The fixture sets
// mode 13h before each test, so a test begins with chained addressing and leaves it through the
// sequencer ports. Two tests skip the PC and work on bare GraphicsMemory objects: one compares
// block operations with byte-by-byte writes, the other compares a long chain of steps with a plain
// model of the routing rule. Results carry over from step to step within a test, so the order of
// writes and mask changes matters.
bool same_planes(const GraphicsMemory& a, const GraphicsMemory& b) {
    for (unsigned p = 0; p < kPlaneCount; ++p) {
        for (size_t o = 0; o < kPlaneSize; ++o) {
            // The counter is wider than the offset because a 16-bit counter would wrap to 0 after
            // 0xFFFF and could never reach a size of 0x10000.
            const auto offset = static_cast<uint16_t>(o);
            if (a.plane_byte(p, offset) != b.plane_byte(p, offset)) return false;
        }
    }
    return true;
}

class GraphicsMemoryTest : public ::testing::Test {
  protected:
    // AH = 00h asks the video BIOS for a mode set and AL = 13h names the mode. Tests rely on the
    // cleared planes this leaves as well as on the mode.
    void SetUp() override {
        Registers mode{.ax = 0x0013};
        pc.int10(mode);
    }
    // Each word written to the index port carries the register number in its low byte and the
    // value in its high byte. 0x0604 puts 0x06 in register 4, with the chain bit 0x08 clear; a
    // map_mask of 0x03 then lets writes reach planes 0 and 1 only.
    void unchain(uint8_t map_mask) {
        pc.out16(kSequencerIndex, 0x0604);
        pc.out16(kSequencerIndex, static_cast<uint16_t>(map_mask << 8 | kSequencerMapMask));
    }
    // Scans out the whole screen again on every call, so the pixel reflects all writes so far. It
    // overwrites the fixture's shared frame.
    uint8_t shown(int x, int y) {
        scan_out(pc, frame);
        return frame.at(x, y);
    }

    // Must stay above pc: members are built in the order they are declared, and pc is constructed
    // from host.
    TestHost host;
    VirtualPc pc{host};
    IndexedFrame frame;
};

TEST_F(GraphicsMemoryTest, ChainedByteGoesToPlaneOfItsLowBitsAndShowsAsItsPixel) {
    // The offsets cover all four planes, a second row and the last visible byte. Offset 321 goes
    // to plane 1 at offset 320, shows at pixel (1, 1) and holds 321 % 251 + 1 = 71. The + 1 keeps
    // the value from ever being the 0 of cleared memory.
    for (uint16_t a : {0, 1, 2, 3, 321, 63999}) {
        pc.graphics().write(a, static_cast<uint8_t>(a % 251 + 1));
        EXPECT_EQ(pc.graphics().plane_byte(a & 3, a & ~3), a % 251 + 1) << a;
        EXPECT_EQ(pc.graphics().read(a), a % 251 + 1) << a;
        EXPECT_EQ(shown(a % 320, a / 320), a % 251 + 1) << a;
    }
}

TEST_F(GraphicsMemoryTest, ChainedOffsetsPast64000AreStoredButNotShown) {
    // 320 × 200 = 64000 is the first offset below the picture, and 63 bytes from there end exactly
    // at 64062, the byte read back next.
    pc.graphics().fill(64000, 9, 63);
    EXPECT_EQ(pc.graphics().read(64062), 9);
    scan_out(pc, frame);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(frame.pixels[static_cast<size_t>(i)], 0);
}

TEST_F(GraphicsMemoryTest, UnchainedWriteReachesExactlyTheMaskedPlanes) {
    // Mask 0 is included: the write must then change no plane at all.
    for (uint8_t mask = 0; mask < 16; ++mask) {
        unchain(mask);
        pc.graphics().write(800, static_cast<uint8_t>(0x40 + mask));
        for (unsigned p = 0; p < 4; ++p) {
            // Mask 5 expects 0x45 in planes 0 and 2 and 0 in planes 1 and 3. The 0x40 keeps the
            // written value nonzero even for mask 0.
            const uint8_t expected = (mask >> p) & 1 ? 0x40 + mask : 0;
            EXPECT_EQ(pc.graphics().plane_byte(p, 800), expected)
                << "mask " << int(mask) << " plane " << p;
        }
        // Opens all four planes before writing 0. Under the old mask only the planes just written
        // would be reachable, and the next round needs every plane to start at 0.
        pc.out16(kSequencerIndex, 0x0F02);
        pc.graphics().write(800, 0);
    }
}

TEST_F(GraphicsMemoryTest, UnchainedScanOutShowsPlaneAModFourAtTheRoundedOffset) {
    unchain(0x03);
    const uint8_t run[4] = {11, 12, 13, 14};
    pc.graphics().write_run(160, run, 4);
    unchain(0x0C);
    // The same four offsets as the run, now in planes 2 and 3 only; planes 0 and 1 keep 11 to 14.
    pc.graphics().fill(160, 77, 4);
    // Screen bytes 160..163 read planes 0..3 at offset 160: 11, 11, 77, 77.
    EXPECT_EQ(shown(160, 0), 11);
    EXPECT_EQ(shown(161, 0), 11);
    EXPECT_EQ(shown(162, 0), 77);
    EXPECT_EQ(shown(163, 0), 77);
    // Offsets 161..163 are stored but a mode 13h screen never shows them.
    EXPECT_EQ(pc.graphics().plane_byte(1, 161), 12);
    // Pixel 164 is plane 0 at offset 164, the first offset past the run, so it is still clear.
    EXPECT_EQ(shown(164, 0), 0);
}

TEST_F(GraphicsMemoryTest, RunsWrapAtTheEndOfTheWindow) {
    unchain(0x01);
    const uint8_t run[3] = {1, 2, 3};
    // The three bytes land at 0xFFFF, 0 and 1, as the offset is 16 bits wide.
    pc.graphics().write_run(0xFFFF, run, 3);
    EXPECT_EQ(pc.graphics().plane_byte(0, 0xFFFF), 1);
    EXPECT_EQ(pc.graphics().plane_byte(0, 0), 2);
    EXPECT_EQ(pc.graphics().plane_byte(0, 1), 3);
}

// Given a memory mode and map mask, a run, a fill and the same bytes written one by one leave
// identical planes and count the same window bytes.
TEST_F(GraphicsMemoryTest, RunsAndFillsEqualByteByByteWrites) {
    constexpr uint8_t kChained = 0x0E;
    constexpr uint8_t kUnchained = 0x06;
    struct Case {
        uint8_t memory_mode;
        uint16_t offset;
        size_t count;
        uint8_t mask;
    };
    // The cases mix unaligned starts, runs shorter than four bytes, partial masks and wraps past
    // 0xFFFF. With chained addressing and mask 0x05, only offsets whose low two bits are 0 or 2
    // are stored; mask 0x00 stores nothing.
    const Case cases[] = {
        {kChained, 0, 64000, 0x0F},    {kChained, 23, 64000, 0x0F},    {kChained, 0xFFFD, 9, 0x0F},
        {kChained, 1, 2, 0x0F},        {kChained, 6, 3, 0x0F},         {kChained, 5, 1000, 0x05},
        {kChained, 0xFFFE, 5, 0x0A},   {kUnchained, 0, 64000, 0x0F},   {kUnchained, 161, 160, 0x03},
        {kUnchained, 7, 1000, 0x0C},   {kUnchained, 0xFFF0, 40, 0x09}, {kUnchained, 3, 10, 0x00},
        {kUnchained, 0xFFFE, 7, 0x07}, {kUnchained, 100, 300, 0x04},
    };
    std::vector<uint8_t> source(64000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 31 + 7);
    for (const Case& c : cases) {
        // Fresh objects for each case, so neither plane bytes nor the byte count carry over from
        // the one before.
        GraphicsMemory run, fill, bytes, filled_bytes;
        for (GraphicsMemory* m : {&run, &fill, &bytes, &filled_bytes}) {
            // The index must come first: it selects the register that the next data write goes to.
            m->write_sequencer_index(kSequencerMemoryMode);
            m->write_sequencer_data(c.memory_mode);
            m->write_sequencer_index(kSequencerMapMask);
            m->write_sequencer_data(c.mask);
        }
        run.write_run(c.offset, source.data(), c.count);
        fill.fill(c.offset, 0x5A, c.count);
        for (size_t i = 0; i < c.count; ++i) {
            // The cast wraps the offset just as the block calls must: nine bytes from 0xFFFD end
            // at offset 5.
            bytes.write(static_cast<uint16_t>(c.offset + i), source[i]);
            filled_bytes.write(static_cast<uint16_t>(c.offset + i), 0x5A);
        }
        EXPECT_TRUE(same_planes(run, bytes)) << int(c.memory_mode) << " at " << c.offset;
        EXPECT_TRUE(same_planes(fill, filled_bytes)) << int(c.memory_mode) << " at " << c.offset;
        // Counts bytes sent to the window, not bytes stored: the case with mask 0 still counts 10,
        // and a byte that reaches four planes counts once.
        EXPECT_EQ(run.bytes_written(), c.count);
        EXPECT_EQ(fill.bytes_written(), c.count);
        EXPECT_EQ(bytes.bytes_written(), c.count);
    }
}

// Every plane byte survives a change of addressing in either direction, however often.
TEST_F(GraphicsMemoryTest, PlanesKeepTheirBytesWhenTheChainBitChanges) {
    // The p * 61 term sets the planes apart, and o / 251 keeps the bytes from simply repeating
    // every 256 offsets.
    const auto pattern = [](unsigned p, size_t o) {
        return static_cast<uint8_t>(o * 7 + p * 61 + o / 251);
    };
    // Filling whole planes needs unchained addressing, since a chained write only reaches offsets
    // that are multiples of four.
    unchain(0x0F);
    for (unsigned p = 0; p < kPlaneCount; ++p) {
        pc.out16(kSequencerIndex, static_cast<uint16_t>((1u << p) << 8 | kSequencerMapMask));
        for (size_t o = 0; o < kPlaneSize; ++o)
            pc.graphics().write(static_cast<uint16_t>(o), pattern(p, o));
    }
    // Goes back and forth, and sets 0x0E twice in a row so that a write that leaves the chain bit
    // as it was is covered too.
    for (const uint16_t memory_mode : {0x0E, 0x06, 0x0E, 0x0E, 0x06}) {
        pc.out16(kSequencerIndex, static_cast<uint16_t>(memory_mode << 8 | kSequencerMemoryMode));
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            for (size_t o = 0; o < kPlaneSize; ++o) {
                ASSERT_EQ(pc.graphics().plane_byte(p, static_cast<uint16_t>(o)), pattern(p, o))
                    << "mode " << memory_mode << " plane " << p << " offset " << o;
            }
        }
        // What the screen and a read show follows from the planes in both modes.
        scan_out(pc, frame);
        // 997 is one more than a multiple of four, so successive samples step through all four
        // planes.
        for (size_t a = 0; a < 64000; a += 997)
            ASSERT_EQ(frame.pixels[a], pattern(a & 3, a & ~size_t{3})) << a;
        const bool chained = memory_mode & 0x08;
        // Offset 1001 has low bits 01. Chained, it reads plane 1 at 1000, which holds 152;
        // unchained, it reads plane 0 at 1001, which holds 98.
        EXPECT_EQ(pc.graphics().read(1001), chained ? pattern(1, 1000) : pattern(0, 1001));
    }
}

// Four plain planes written by the routing rule alone: what the banks must always amount to.
struct ReferencePlanes {
    uint8_t planes[kPlaneCount][kPlaneSize] = {};

    // A chained write goes to the one plane named by the low two offset bits, if the mask allows
    // it: offset 163 lands in plane 3 at 160. An unchained write goes to every masked plane at the
    // full offset.
    void write(bool chained, uint8_t mask, uint16_t offset, uint8_t value) {
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            if (chained && (mask >> (offset & 3u) & 1u) && p == (offset & 3u))
                planes[p][offset & ~3u] = value;
            if (!chained && (mask >> p & 1u)) planes[p][offset] = value;
        }
    }
};

// Unchained planes that hold the same bytes share storage: every mix of masks, runs, fills and
// changes of addressing must still leave each plane exactly as separate planes would be.
TEST_F(GraphicsMemoryTest, SharedPlanesMatchSeparatePlanesThroughEveryChange) {
    enum class Op { kAddressing, kMask, kRun, kFill, kByte };
    struct Step {
        Op op;
        // The register value for kAddressing and kMask, the byte itself for kFill and kByte, and
        // for kRun a number added to each source byte.
        uint8_t value;
        uint16_t offset = 0;
        size_t count = 0;
    };
    // Each step starts from the planes the last one left, so inserting or moving a step changes
    // what all later ones exercise.
    const Step steps[] = {
        {Op::kAddressing, 0x06},  // cleared planes: all four alike
        {Op::kMask, 0x03},          {Op::kRun, 1, 160, 800},
        {Op::kAddressing, 0x0E},  // planes 0 and 1 still share, as do 2 and 3
        {Op::kAddressing, 0x06},    {Op::kMask, 0x03},
        {Op::kMask, 0x0C},          {Op::kRun, 2, 161, 800},
        {Op::kMask, 0x01},          {Op::kByte, 99, 170},
        {Op::kMask, 0x0F},          {Op::kFill, 7, 5000, 40},
        {Op::kMask, 0x06},          {Op::kRun, 3, 0xFFF0, 64},
        {Op::kMask, 0x09},          {Op::kFill, 8, 0xFFFE, 5},
        {Op::kMask, 0x00},          {Op::kRun, 4, 0, 100},
        {Op::kAddressing, 0x0E},    {Op::kRun, 5, 3, 200},
        {Op::kMask, 0x0A},          {Op::kByte, 77, 1},
        {Op::kAddressing, 0x06},    {Op::kMask, 0x02},
        {Op::kByte, 55, 2},         {Op::kMask, 0x0F},
        {Op::kRun, 6, 300, 1000},   {Op::kAddressing, 0x0E},
        {Op::kAddressing, 0x06},    {Op::kMask, 0x04},
        {Op::kFill, 9, 0, 0x10000},
    };
    std::vector<uint8_t> source(0x10000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 13 + i / 97);

    GraphicsMemory memory;
    ReferencePlanes expected;
    const auto select = [&](uint8_t index, uint8_t value) {
        memory.write_sequencer_index(index);
        memory.write_sequencer_data(value);
    };
    std::vector<uint8_t> screen(64000);
    for (size_t s = 0; s < std::size(steps); ++s) {
        const Step& step = steps[s];
        // Taken before the step is applied. Addressing and mask steps have a count of 0, so the
        // loop below writes nothing for them.
        const uint8_t mask = memory.map_mask();
        const bool chained = memory.chained();
        // A kByte step also has a count of 0; the second condition gives it exactly one pass.
        for (size_t i = 0; i < step.count || (step.op == Op::kByte && i == 0); ++i) {
            const uint8_t value =
                step.op == Op::kRun ? static_cast<uint8_t>(source[i] + step.value) : step.value;
            expected.write(chained, mask, static_cast<uint16_t>(step.offset + i), value);
        }
        switch (step.op) {
            case Op::kAddressing:
                select(kSequencerMemoryMode, step.value);
                break;
            case Op::kMask:
                select(kSequencerMapMask, step.value);
                break;
            case Op::kRun: {
                std::vector<uint8_t> run(step.count);
                for (size_t i = 0; i < step.count; ++i)
                    run[i] = static_cast<uint8_t>(source[i] + step.value);
                memory.write_run(step.offset, run.data(), run.size());
                break;
            }
            case Op::kFill:
                memory.fill(step.offset, step.value, step.count);
                break;
            case Op::kByte:
                memory.write(step.offset, step.value);
                break;
        }
        // Checks all planes after every step, including those the step must leave alone, so a
        // failure names the first step that went wrong.
        for (unsigned p = 0; p < kPlaneCount; ++p) {
            for (size_t o = 0; o < kPlaneSize; ++o) {
                ASSERT_EQ(memory.plane_byte(p, static_cast<uint16_t>(o)), expected.planes[p][o])
                    << "after step " << s << ", plane " << p << ", offset " << o;
            }
        }
        // The picture must follow the same plane rule whether addressing is chained or not.
        memory.copy_screen(screen.data(), screen.size());
        for (size_t a = 0; a < screen.size(); ++a)
            ASSERT_EQ(screen[a], expected.planes[a & 3u][a & ~size_t{3}])
                << "after step " << s << " at " << a;
        const uint16_t probe = 1001;
        EXPECT_EQ(memory.read(probe),
                  memory.chained() ? expected.planes[1][1000] : expected.planes[0][probe]);
    }
}

TEST_F(GraphicsMemoryTest, ModeSetClearsEveryPlaneAndRestoresChainedAddressing) {
    unchain(0x0F);
    // 0x10000 bytes through mask 0x0F cover every offset of all four planes, so a byte the mode
    // set leaves behind would show as 0xAA.
    pc.graphics().fill(0, 0xAA, 0x10000);
    Registers mode{.ax = 0x0013};
    pc.int10(mode);
    EXPECT_TRUE(pc.graphics().chained());
    EXPECT_EQ(pc.graphics().map_mask(), 0x0F);
    for (unsigned p = 0; p < 4; ++p) {
        for (size_t o = 0; o < kPlaneSize; ++o)
            ASSERT_EQ(pc.graphics().plane_byte(p, o), 0);
    }
}

}  // namespace
}  // namespace retrace
