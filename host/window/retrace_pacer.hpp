// When each real-time retrace begins: on the VGA grid, or when the display's vsync allows.
#pragma once

#include <optional>

#include "host/core/options.hpp"
#include "host/window/real_time_clock.hpp"

namespace retrace {

// Display pacing's rate when the display does not tell its own.
inline constexpr int kFallbackDisplayHertz = 60;

class RetracePacer {
  public:
    RetracePacer(RefreshPacing pacing, int display_hertz);

    // The time to sleep until before the retrace that is due now. The grid starts at the
    // first call, so real time begins where the caller says.
    Nanoseconds deadline(Nanoseconds now);
    // A frame was put on screen at `now`. Under display pacing, presents that vsync does not
    // hold back (a driver without vsync) make the pacer fall back to a grid at the
    // display's rate.
    void presented(Nanoseconds now);
    // Display pacing needs a present at every retrace, since the present is the wait.
    bool presents_every_frame() const { return vsync_paces_; }

  private:
    static constexpr int kQuickPresentsToDistrust = 8;

    RetracePeriod period_;
    bool vsync_paces_;
    std::optional<RetraceGrid> grid_;
    std::optional<Nanoseconds> last_present_;
    int quick_presents_ = 0;
};

}  // namespace retrace
