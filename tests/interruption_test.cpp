// Holding the ending signals back: one that comes meanwhile is handled only once the hold ends.
#include "host/output/interruption.hpp"

#include <gtest/gtest.h>

#include <csignal>

namespace retrace {
namespace {

volatile std::sig_atomic_t delivered = 0;

void note_delivery(int signal) {
    delivered = signal;
}

TEST(InterruptionTest, AnEndingSignalWaitsUntilTheHoldEndsAndNoLonger) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        struct sigaction previous {};
        action.sa_handler = note_delivery;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(signal, &action, &previous), 0);
        delivered = 0;
        {
            const HoldEndingSignals held;
            ASSERT_EQ(raise(signal), 0);
            EXPECT_EQ(delivered, 0) << "signal " << signal << " came through the hold";
        }
        EXPECT_EQ(delivered, signal) << "signal " << signal << " was lost with the hold";
        // Not held any more: the next one comes at once.
        delivered = 0;
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(delivered, signal) << "signal " << signal << " stayed held";
        sigaction(signal, &previous, nullptr);
    }
}

}  // namespace
}  // namespace retrace
