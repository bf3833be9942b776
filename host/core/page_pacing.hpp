// The browser page's pacing: the VGA retrace grid read off animation-frame timestamps.
#pragma once

#include <cstdint>

#include "platform/adapter_timing.hpp"

namespace retrace {

inline constexpr double kVgaRetracesPerSecond = kRetracesPerSecond;
// The most retraces one animation frame runs, so a stalled tab does not race to catch up.
inline constexpr uint32_t kMaxCatchUpRetraces = 35;

struct PagePacing {
    bool started = false;
    double origin_ms = 0;  // the timestamp of grid retrace 0
    uint32_t first = 0;    // the retrace shown when the clock started
    int64_t lost = 0;      // grid retraces skipped by the cap or while hidden
};

// The retrace due at animation frame `now_ms`, given that `shown` is on screen: the newest
// retrace of the grid, at most kMaxCatchUpRetraces ahead; `shown` itself when no new one is
// due yet. After the page was hidden the clock is re-based so that play resumes from `shown`.
uint32_t due_retrace(PagePacing& pacing, double now_ms, uint32_t shown, bool was_hidden);

}  // namespace retrace
