// Plane routing under chained and unchained addressing, seen through the mode 13h scan-out.
#include "platform/graphics_memory.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

class GraphicsMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Registers mode{.ax = 0x0013};
        pc.int10(mode);
    }
    void unchain(uint8_t map_mask) {
        pc.out16(kSequencerIndex, 0x0604);
        pc.out16(kSequencerIndex, static_cast<uint16_t>(map_mask << 8 | kSequencerMapMask));
    }
    uint8_t shown(int x, int y) {
        scan_out(pc, frame);
        return frame.at(x, y);
    }

    TestHost host;
    VirtualPc pc{host};
    IndexedFrame frame;
};

TEST_F(GraphicsMemoryTest, ChainedByteGoesToPlaneOfItsLowBitsAndShowsAsItsPixel) {
    for (uint16_t a : {0, 1, 2, 3, 321, 63999}) {
        pc.graphics().write(a, static_cast<uint8_t>(a % 251 + 1));
        EXPECT_EQ(pc.graphics().plane(a & 3)[a & ~3], a % 251 + 1) << a;
        EXPECT_EQ(pc.graphics().read(a), a % 251 + 1) << a;
        EXPECT_EQ(shown(a % 320, a / 320), a % 251 + 1) << a;
    }
}

TEST_F(GraphicsMemoryTest, ChainedOffsetsPast64000AreStoredButNotShown) {
    pc.graphics().fill(64000, 9, 63);
    EXPECT_EQ(pc.graphics().read(64062), 9);
    scan_out(pc, frame);
    for (int i = 0; i < 64000; ++i)
        ASSERT_EQ(frame.pixels[static_cast<size_t>(i)], 0);
}

TEST_F(GraphicsMemoryTest, UnchainedWriteReachesExactlyTheMaskedPlanes) {
    for (uint8_t mask = 0; mask < 16; ++mask) {
        unchain(mask);
        pc.graphics().write(800, static_cast<uint8_t>(0x40 + mask));
        for (unsigned p = 0; p < 4; ++p) {
            const uint8_t expected = (mask >> p) & 1 ? 0x40 + mask : 0;
            EXPECT_EQ(pc.graphics().plane(p)[800], expected)
                << "mask " << int(mask) << " plane " << p;
        }
        pc.out16(kSequencerIndex, 0x0F02);
        pc.graphics().write(800, 0);
    }
}

TEST_F(GraphicsMemoryTest, UnchainedScanOutShowsPlaneAModFourAtTheRoundedOffset) {
    unchain(0x03);
    const uint8_t run[4] = {11, 12, 13, 14};
    pc.graphics().write_run(160, run, 4);
    unchain(0x0C);
    pc.graphics().fill(160, 77, 4);
    // Screen bytes 160..163 read planes 0..3 at offset 160: 11, 11, 77, 77.
    EXPECT_EQ(shown(160, 0), 11);
    EXPECT_EQ(shown(161, 0), 11);
    EXPECT_EQ(shown(162, 0), 77);
    EXPECT_EQ(shown(163, 0), 77);
    // Offsets 161..163 are stored but a mode 13h screen never shows them.
    EXPECT_EQ(pc.graphics().plane(1)[161], 12);
    EXPECT_EQ(shown(164, 0), 0);
}

TEST_F(GraphicsMemoryTest, RunsWrapAtTheEndOfTheWindow) {
    unchain(0x01);
    const uint8_t run[3] = {1, 2, 3};
    pc.graphics().write_run(0xFFFF, run, 3);
    EXPECT_EQ(pc.graphics().plane(0)[0xFFFF], 1);
    EXPECT_EQ(pc.graphics().plane(0)[0], 2);
    EXPECT_EQ(pc.graphics().plane(0)[1], 3);
}

TEST_F(GraphicsMemoryTest, ChainedRunsAndFillsEqualByteByByteWrites) {
    struct Case {
        uint16_t offset;
        size_t count;
        uint8_t mask;
    };
    const Case cases[] = {{0, 64000, 0x0F}, {23, 64000, 0x0F}, {0xFFFD, 9, 0x0F}, {1, 2, 0x0F},
                          {6, 3, 0x0F},     {5, 1000, 0x05},   {0xFFFE, 5, 0x0A}};
    std::vector<uint8_t> source(64000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 31 + 7);
    for (const Case& c : cases) {
        GraphicsMemory run, fill, bytes;
        for (GraphicsMemory* m : {&run, &fill, &bytes}) {
            m->write_sequencer_index(kSequencerMapMask);
            m->write_sequencer_data(c.mask);
        }
        run.write_run(c.offset, source.data(), c.count);
        fill.fill(c.offset, 0x5A, c.count);
        for (size_t i = 0; i < c.count; ++i)
            bytes.write(static_cast<uint16_t>(c.offset + i), source[i]);
        GraphicsMemory filled_bytes;
        filled_bytes.write_sequencer_index(kSequencerMapMask);
        filled_bytes.write_sequencer_data(c.mask);
        for (size_t i = 0; i < c.count; ++i)
            filled_bytes.write(static_cast<uint16_t>(c.offset + i), 0x5A);
        for (unsigned p = 0; p < 4; ++p) {
            ASSERT_EQ(std::memcmp(run.plane(p), bytes.plane(p), kPlaneSize), 0)
                << c.offset << " plane " << p;
            ASSERT_EQ(std::memcmp(fill.plane(p), filled_bytes.plane(p), kPlaneSize), 0)
                << c.offset << " plane " << p;
        }
    }
}

TEST_F(GraphicsMemoryTest, ModeSetClearsEveryPlaneAndRestoresChainedAddressing) {
    unchain(0x0F);
    pc.graphics().fill(0, 0xAA, 0x10000);
    Registers mode{.ax = 0x0013};
    pc.int10(mode);
    EXPECT_TRUE(pc.graphics().chained());
    EXPECT_EQ(pc.graphics().map_mask(), 0x0F);
    for (unsigned p = 0; p < 4; ++p) {
        for (size_t o = 0; o < kPlaneSize; ++o)
            ASSERT_EQ(pc.graphics().plane(p)[o], 0);
    }
}

}  // namespace
}  // namespace retrace
