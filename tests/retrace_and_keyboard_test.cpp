// The retrace signal at 3DAh, how frames are counted, and port 60h.
#include <gtest/gtest.h>

#include "platform/ports.hpp"
#include "primitives/frame_clock.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::keys_of;
using testing::TestHost;

// Checks how port reads move the virtual machine on. Reading the status port makes time pass:
// three reads make a frame, two with the retrace bit set and one with it clear, and the frame
// begins on the first. A scheduled key reaches port 60h as its frame begins, so the keyboard tests
// step frames with wait_retrace() and compare what the port gives before and after.
bool in_retrace(VirtualPc& pc) {
    return (pc.in(kInputStatus1)&kStatusVerticalRetrace) != 0;
}

TEST(RetraceSignalTest, BitThreeRisesAndFallsOncePerFrame) {
    TestHost host;
    std::vector<uint32_t> announced;
    host.on_retrace = [&](VirtualPc&, uint32_t frame) { announced.push_back(frame); };
    VirtualPc pc(host);
    std::vector<bool> seen;
    for (int i = 0; i < 9; ++i)
        seen.push_back(in_retrace(pc));
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, true, false, true, true, false}));
    EXPECT_EQ(announced, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(pc.frames(), 3u);
}

TEST(RetraceSignalTest, EachWaitIsOneFrame) {
    TestHost host;
    VirtualPc pc(host);
    for (int i = 0; i < 5; ++i)
        wait_retrace(pc);
    EXPECT_EQ(pc.frames(), 5u);
}

// The first read has already begun retrace 1, so the wait uses up the rest of it and the count
// stays at 1.
TEST(RetraceSignalTest, WaitStartedDuringARetraceReturnsWhenThatRetraceEnds) {
    TestHost host;
    VirtualPc pc(host);
    ASSERT_TRUE(in_retrace(pc));
    wait_retrace(pc);
    EXPECT_EQ(pc.frames(), 1u);
    wait_retrace(pc);
    EXPECT_EQ(pc.frames(), 2u);
}

TEST(KeyboardPortTest, EscapeHeldReadsAgainUntilAnotherEventReplacesIt) {
    struct Case {
        const char* name;
        uint8_t replacement;
    };
    for (const Case& c :
         {Case{"release", kScanEscapeUp}, Case{"other key", 0x1E}, Case{"other release", 0x9E}}) {
        TestHost host(keys_of({{0, kScanEscapeDown}, {2, c.replacement}}));
        VirtualPc pc(host);
        host.start(pc);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pc.in(kKeyboardData), kScanEscapeDown) << c.name;
        wait_retrace(pc);
        EXPECT_EQ(pc.in(kKeyboardData), kScanEscapeDown) << c.name;
        wait_retrace(pc);
        EXPECT_EQ(pc.in(kKeyboardData), c.replacement) << c.name;
        EXPECT_EQ(pc.in(kKeyboardData), c.replacement) << c.name;
        // 3 + 1 + 2 reads: the waits read the status port and add none.
        EXPECT_EQ(pc.keyboard().reads(), 6u);
    }
}

// The port holds one byte and no queue, so of two events in frame 1 the later one is left. Before
// any key it reads 0.
TEST(KeyboardPortTest, APressAndReleaseBetweenTwoReadsIsNeverSeen) {
    TestHost host(keys_of({{1, kScanEscapeDown}, {1, kScanEscapeUp}}));
    VirtualPc pc(host);
    host.start(pc);
    EXPECT_EQ(pc.in(kKeyboardData), 0);
    wait_retrace(pc);
    EXPECT_EQ(pc.in(kKeyboardData), kScanEscapeUp);
}

TEST(KeyboardPortTest, AKeyForFrameKArrivesAsRetraceKBegins) {
    TestHost host(keys_of({{2, kScanEscapeDown}}));
    VirtualPc pc(host);
    host.start(pc);
    wait_retrace(pc);
    EXPECT_NE(pc.in(kKeyboardData), kScanEscapeDown);
    // This single status read begins frame 2, and the key is there before the retrace ends.
    ASSERT_TRUE(in_retrace(pc));  // retrace 2 begins
    EXPECT_EQ(pc.in(kKeyboardData), kScanEscapeDown);
}

}  // namespace
}  // namespace retrace
