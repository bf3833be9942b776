// Animation frames to retraces: the grid since the first frame, less what was skipped.
#include "host/core/page_pacing.hpp"

#include <cmath>

namespace retrace {

uint32_t due_retrace(PagePacing& pacing, double now_ms, uint32_t shown, bool was_hidden) {
    if (!pacing.started) {
        pacing = PagePacing{.started = true, .origin_ms = now_ms, .first = shown, .lost = 0};
        return shown;
    }
    const double elapsed_ms = now_ms > pacing.origin_ms ? now_ms - pacing.origin_ms : 0;
    const auto grid = static_cast<int64_t>(std::floor(elapsed_ms * kVgaRetracesPerSecond / 1000));
    int64_t due = int64_t{pacing.first} + grid - pacing.lost;
    // Time spent hidden is not played: the retrace on screen now stands where the grid is.
    if (was_hidden && due > shown) {
        pacing.lost += due - shown;
        due = shown;
    }
    if (due > int64_t{shown} + kMaxCatchUpRetraces) {
        pacing.lost += due - shown - kMaxCatchUpRetraces;
        due = int64_t{shown} + kMaxCatchUpRetraces;
    }
    return due > shown ? static_cast<uint32_t>(due) : shown;
}

}  // namespace retrace
