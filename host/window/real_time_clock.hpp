// The real-time retrace clock: a fixed grid of retraces on the monotonic clock.
#pragma once

#include <cstdint>
#include <numeric>

#include "platform/adapter_timing.hpp"

namespace retrace {

using Nanoseconds = int64_t;

// A period of numerator / denominator nanoseconds, kept as a fraction so that the grid
// never drifts, however long it runs.
struct RetracePeriod {
    int64_t numerator = 1;
    int64_t denominator = 1;
};

// 1796 / 125,875 s = 14,368,000,000 / 1007 ns.
inline constexpr RetracePeriod kVgaRetracePeriod{
    int64_t{kFrameTicks} * 1'000'000'000 /
        std::gcd(int64_t{kFrameTicks} * 1'000'000'000, int64_t{kTicksPerSecond}),
    int64_t{kTicksPerSecond} /
        std::gcd(int64_t{kFrameTicks} * 1'000'000'000, int64_t{kTicksPerSecond})};
static_assert(kVgaRetracePeriod.numerator == 14'368'000'000 &&
              kVgaRetracePeriod.denominator == 1007);

inline constexpr RetracePeriod period_of_rate(int hertz) {
    return {1'000'000'000, hertz};
}

class RetraceGrid {
  public:
    RetraceGrid(Nanoseconds origin, RetracePeriod period) : origin_(origin), period_(period) {}

    // Grid point `index` counted from the origin, point 0.
    Nanoseconds point(int64_t index) const;
    // The first point strictly after `now`: a retrace that was missed is not caught up.
    Nanoseconds next_after(Nanoseconds now) const;

  private:
    int64_t index_at_or_before(Nanoseconds now) const;

    Nanoseconds origin_;
    RetracePeriod period_;
};

Nanoseconds monotonic_now();
// Sleeps until the monotonic clock reads `deadline`; returns at once if it has passed.
void sleep_until(Nanoseconds deadline);

}  // namespace retrace
