// The DAC: index auto-advance, 6-bit components and read-back.
#include "platform/dac.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ports.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// Drives the DAC by its index and data writes and checks the result by read-back and in entries(),
// a flat array with three components to an entry, so entry 5 starts at 15. An index is set before
// the data it applies to, with separate calls for writing and reading. The later tests cover
// wrapping, restarting within an entry, runs of writes and the way in through the machine's ports.
TEST(DacTest, EveryByteValueKeepsItsLowSixBits) {
    Dac dac;
    for (unsigned v = 0; v < 256; ++v) {
        dac.write_write_index(5);
        dac.write_data(static_cast<uint8_t>(v));
        EXPECT_EQ(dac.entries()[15], v & 0x3F) << v;
        dac.write_read_index(5);
        EXPECT_EQ(dac.read_data(), v & 0x3F) << v;
    }
}

TEST(DacTest, IndexAdvancesAfterEveryThirdComponentAndWrapsAfter255) {
    Dac dac;
    dac.write_write_index(254);
    for (uint8_t v = 1; v <= 9; ++v)
        dac.write_data(v);
    // Values 1 to 3 fill entry 254, 4 to 6 fill entry 255, and 7 to 9 wrap round to entry 0.
    EXPECT_EQ(dac.entries()[254 * 3], 1);
    EXPECT_EQ(dac.entries()[255 * 3 + 2], 6);
    EXPECT_EQ(dac.entries()[0], 7);
    EXPECT_EQ(dac.entries()[2], 9);
    dac.write_read_index(255);
    const uint8_t expected[] = {4, 5, 6, 7, 8, 9};
    for (uint8_t v : expected)
        EXPECT_EQ(dac.read_data(), v);
}

TEST(DacTest, ANewIndexRestartsAtRed) {
    Dac dac;
    dac.write_write_index(3);
    dac.write_data(10);
    dac.write_write_index(3);
    dac.write_data(20);
    dac.write_data(30);
    // The second index write drops the half-written entry's position: 20 replaces 10 as red, and
    // 30 goes to green.
    EXPECT_EQ(dac.entries()[9], 20);
    EXPECT_EQ(dac.entries()[10], 30);
}

// A run of data writes ("rep outsb") lands where the same writes one by one would, wrapping
// past entry 255, and leaves the index where they would.
TEST(DacTest, RunOfWritesEqualsTheSameWritesOneByOne) {
    struct Case {
        uint8_t index;
        int components_first;  // single writes before the run, to start mid-entry
        size_t count;
    };
    // 768 components fill the 256 entries exactly once. 2000 from entry 100, two components in,
    // start at 302 and pass the end twice, after 466 and after 1234 writes.
    const Case cases[] = {{0, 0, 768},    {0, 0, 0},   {254, 1, 9},
                          {100, 2, 2000}, {255, 0, 3}, {7, 1, 1}};
    for (const Case& c : cases) {
        Dac by_run, one_by_one;
        for (Dac* dac : {&by_run, &one_by_one}) {
            dac->write_write_index(c.index);
            for (int i = 0; i < c.components_first; ++i)
                dac->write_data(0xC1);
        }
        std::vector<uint8_t> values(c.count);
        // Many of these values are above 63, so the run must cut them to six bits as single writes
        // do.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint8_t>(i * 37 + 200);
        by_run.write_data_run(values.data(), values.size());
        for (uint8_t v : values)
            one_by_one.write_data(v);
        // Equal entries alone would not show where the index stopped; one more write lands in the
        // same place only if both stopped alike.
        by_run.write_data(0x2A);
        one_by_one.write_data(0x2A);
        EXPECT_EQ(by_run.entries(), one_by_one.entries()) << int(c.index) << " + " << c.count;
    }
}

TEST(DacTest, PortsReachTheDacOfTheMachine) {
    testing::TestHost host;
    VirtualPc pc(host);
    pc.out(kDacWriteIndex, 0);
    for (int i = 0; i < 768; ++i)
        pc.out(kDacData, static_cast<uint8_t>(i));
    pc.out(kDacReadIndex, 0);
    // The cast keeps i modulo 256 and the DAC the low six bits, which together give i modulo 64:
    // 300 is written as 44 and read as 44.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(pc.in(kDacData), i % 64) << i;
}

}  // namespace
}  // namespace retrace
