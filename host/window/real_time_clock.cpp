// Grid arithmetic in exact fractions, and absolute sleeps on the monotonic clock.
#include "host/window/real_time_clock.hpp"

#include <cerrno>
#include <ctime>

namespace retrace {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

Nanoseconds RetraceGrid::point(int64_t index) const {
    // Split the index so index × numerator cannot overflow for any run length.
    const int64_t whole = index / period_.denominator;
    const int64_t rest = index % period_.denominator;
    return origin_ + whole * period_.numerator + rest * period_.numerator / period_.denominator;
}

int64_t RetraceGrid::index_at_or_before(Nanoseconds now) const {
    const int64_t elapsed = now - origin_;
    if (elapsed < 0) return -1;
    const int64_t whole = elapsed / period_.numerator;
    const int64_t rest = elapsed % period_.numerator;
    int64_t index = whole * period_.denominator + rest * period_.denominator / period_.numerator;
    // point() rounds down, so the next point can fall exactly on `now`.
    while (point(index + 1) <= now)
        ++index;
    return index;
}

Nanoseconds RetraceGrid::next_after(Nanoseconds now) const {
    return point(index_at_or_before(now) + 1);
}

Nanoseconds monotonic_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

void sleep_until(Nanoseconds deadline) {
    const timespec until{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                         static_cast<long>(deadline % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace retrace
