// Pacing of the window's retraces, with the fallback for drivers whose vsync does not wait.
#include "host/window/retrace_pacer.hpp"

namespace retrace {

RetracePacer::RetracePacer(RefreshPacing pacing, int display_hertz)
    : period_(pacing == RefreshPacing::kVga
                  ? kVgaRetracePeriod
                  : period_of_rate(display_hertz > 0 ? display_hertz : kFallbackDisplayHertz)),
      vsync_paces_(pacing == RefreshPacing::kDisplay) {}

Nanoseconds RetracePacer::deadline(Nanoseconds now) {
    if (vsync_paces_) return now;
    if (!grid_) grid_.emplace(now, period_);
    return grid_->next_after(now);
}

void RetracePacer::presented(Nanoseconds now) {
    if (!vsync_paces_) return;
    // A quarter period is far below any real vsync interval and far above a present that
    // returns at once.
    const bool quick =
        last_present_ && (now - *last_present_) * 4 * period_.denominator < period_.numerator;
    last_present_ = now;
    // Consecutive, since a driver that queues frames returns quickly a few times too.
    quick_presents_ = quick ? quick_presents_ + 1 : 0;
    if (quick_presents_ >= kQuickPresentsToDistrust) vsync_paces_ = false;
}

}  // namespace retrace
