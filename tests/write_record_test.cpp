// The record of video memory writes: the frame and tag of the last write to every byte.
#include <gtest/gtest.h>

#include "platform/ports.hpp"
#include "platform/virtual_pc.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

uint16_t tag_now = 0;
uint16_t current_tag() {
    return tag_now;
}

class WriteRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Registers mode{.ax = 0x0013};
        pc.int10(mode);
        tag_now = 0;
        pc.record_writes(true, current_tag);
    }
    // As after retrace `frame` - 1: writes from now on are first shown by `frame`.
    void drawing(uint32_t frame, uint16_t tag) {
        pc.graphics().set_write_frame(frame);
        pc.text().set_write_frame(frame);
        tag_now = tag;
    }
    void unchain(uint8_t map_mask) {
        pc.out16(kSequencerIndex, 0x0604);
        mask(map_mask);
    }
    void mask(uint8_t map_mask) {
        pc.out16(kSequencerIndex, static_cast<uint16_t>(map_mask << 8 | kSequencerMapMask));
    }
    void chain() { pc.out16(kSequencerIndex, 0x0E04); }
    WriteStamp at(unsigned plane, uint16_t offset) const {
        return pc.graphics().written_at(plane, offset);
    }

    TestHost host;
    VirtualPc pc{host};
};

TEST_F(WriteRecordTest, EveryByteReadsNotWrittenUntilAWriteReachesIt) {
    drawing(7, 3);
    pc.graphics().write(321, 9);
    EXPECT_EQ(at(1, 320), (WriteStamp{7, 3}));
    for (unsigned plane = 0; plane < kPlaneCount; ++plane)
        EXPECT_EQ(at(plane, 0), WriteStamp{}) << plane;
    EXPECT_EQ(at(1, 324), WriteStamp{});
}

// Given writes of each kind under chained and unchained addressing, each reached byte carries
// the frame and tag of its last write, and bytes beside them keep theirs.
TEST_F(WriteRecordTest, EachKindOfWriteStampsExactlyTheBytesItReaches) {
    drawing(2, 1);
    pc.graphics().fill(0, 5, 64000);
    drawing(3, 2);
    pc.graphics().write_run(400, std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data(), 6);
    EXPECT_EQ(at(0, 400), (WriteStamp{3, 2}));
    EXPECT_EQ(at(1, 404), (WriteStamp{3, 2}));
    EXPECT_EQ(at(2, 404), (WriteStamp{2, 1}));
    EXPECT_EQ(at(3, 396), (WriteStamp{2, 1}));

    unchain(0x05);
    drawing(4, 7);
    pc.graphics().write(10, 1);
    EXPECT_EQ(at(0, 10), (WriteStamp{4, 7}));
    EXPECT_EQ(at(2, 10), (WriteStamp{4, 7}));
    EXPECT_EQ(at(1, 10), WriteStamp{});
    EXPECT_EQ(at(1, 400), (WriteStamp{3, 2}));  // the chained write kept through the change

    mask(0x0F);
    drawing(5, 8);
    const std::array<uint8_t, 3> run{7, 7, 7};
    pc.graphics().write_run(0xFFFE, run.data(), run.size());  // wraps to offset 0
    for (unsigned plane = 0; plane < kPlaneCount; ++plane) {
        EXPECT_EQ(at(plane, 0xFFFE), (WriteStamp{5, 8})) << plane;
        EXPECT_EQ(at(plane, 0), (WriteStamp{5, 8})) << plane;
        EXPECT_EQ(at(plane, 1), WriteStamp{}) << plane;
    }
    EXPECT_EQ(at(0, 10), (WriteStamp{4, 7}));

    chain();
    EXPECT_EQ(at(0, 400), (WriteStamp{3, 2}));
    EXPECT_EQ(at(2, 0xFFFE), (WriteStamp{5, 8}));
}

// Unchained planes that hold the same bytes share storage; a plane that leaves the share
// keeps the stamps it had, and stamps only follow the writes that reach it.
TEST_F(WriteRecordTest, PlanesThatShareStorageStillKeepTheirOwnStamps) {
    unchain(0x0F);
    drawing(2, 1);
    pc.graphics().fill(0, 0, 0x10000);
    mask(0x03);
    drawing(3, 2);
    pc.graphics().fill(100, 4, 8);
    mask(0x04);
    drawing(4, 3);
    pc.graphics().write(100, 4);
    EXPECT_EQ(at(0, 100), (WriteStamp{3, 2}));
    EXPECT_EQ(at(1, 107), (WriteStamp{3, 2}));
    EXPECT_EQ(at(2, 100), (WriteStamp{4, 3}));
    EXPECT_EQ(at(2, 101), (WriteStamp{2, 1}));
    EXPECT_EQ(at(3, 100), (WriteStamp{2, 1}));
}

TEST_F(WriteRecordTest, AModeSetWritesEveryByteItClears) {
    drawing(9, 4);
    Registers graphics{.ax = 0x0013};
    pc.int10(graphics);
    EXPECT_EQ(at(3, 0xFFFC), (WriteStamp{9, 4}));
    drawing(10, 5);
    Registers text{.ax = 0x0003};
    pc.int10(text);
    EXPECT_EQ(pc.text().written_at(0x7FFF), (WriteStamp{10, 5}));
    drawing(11, 6);
    pc.text().write(160, 'A');
    const std::array<uint8_t, 2> cell{'B', 0x1F};
    pc.text().write_run(0x7FFF, cell.data(), cell.size());  // wraps to offset 0
    EXPECT_EQ(pc.text().written_at(160), (WriteStamp{11, 6}));
    EXPECT_EQ(pc.text().written_at(161), (WriteStamp{10, 5}));
    EXPECT_EQ(pc.text().written_at(0), (WriteStamp{11, 6}));
}

TEST_F(WriteRecordTest, TheRetraceMovesTheStampToTheFrameThatShowsTheNextWrites) {
    pc.graphics().write(0, 1);
    EXPECT_EQ(at(0, 0).frame, 1u);  // before the first retrace: first shown by frame 1
    pc.run_one_retrace();
    pc.graphics().write(1, 1);
    EXPECT_EQ(at(1, 0).frame, 2u);
}

TEST_F(WriteRecordTest, WithoutARecordNothingIsKeptAndTheBytesAreTheSame) {
    TestHost other_host;
    VirtualPc plain{other_host};
    Registers mode{.ax = 0x0013};
    plain.int10(mode);
    for (VirtualPc* machine : {&pc, &plain}) {
        machine->graphics().fill(0, 3, 5000);
        machine->out16(kSequencerIndex, 0x0604);
        machine->graphics().write(77, 8);
    }
    EXPECT_EQ(plain.graphics().written_at(0, 0), WriteStamp{});
    for (uint16_t offset : {0, 76, 77, 78, 4999, 5000}) {
        for (unsigned plane = 0; plane < kPlaneCount; ++plane)
            EXPECT_EQ(pc.graphics().plane_byte(plane, offset),
                      plain.graphics().plane_byte(plane, offset));
    }
    pc.record_writes(false);
    EXPECT_EQ(at(1, 76), WriteStamp{});
}

}  // namespace
}  // namespace retrace
