// The scrub bar: a track, ticks at the scenes and at the clip's marks A and B, the frame marked.
#include "host/study/scrub_bar.hpp"

#include <algorithm>
#include <optional>

#include "driver/scene_table.hpp"

namespace retrace {

void draw_scrub_bar(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts) {
    const int s = at.scale;
    const int left = at.scrub.x + s;
    const int length = at.scrub.width - 3 * s;  // the frame's mark reaches 2 dots right
    if (length <= 1) return;
    const int y = at.scrub.y + 3 * s;
    const auto x_of = [&](uint32_t frame) {
        const uint32_t span = std::max<uint32_t>(facts.total, 2) - 1;
        const uint32_t from_start = std::min(frame, facts.total) - 1;
        return left + static_cast<int>(static_cast<uint64_t>(from_start) * (length - 1) / span);
    };
    shade(canvas, at.scrub.x, at.scrub.y, at.scrub.width, 7 * s);
    fill(canvas, left, y, length, s, kOverlayGrey);
    uint32_t first = 1;
    for (const SceneLength& scene : kScenes) {
        if (first > facts.total) break;
        fill(canvas, x_of(first), y - 2 * s, s, 5 * s, kOverlayWhite);
        first += scene.frames;
    }
    // The clip's ends, A and B, stand the bar's whole height, beneath the frame shown.
    for (const std::optional<uint32_t>& mark : {facts.mark, facts.mark_b})
        if (mark) fill(canvas, x_of(*mark), y - 3 * s, s, 7 * s, kOverlayCyan);
    fill(canvas, x_of(facts.frame) - s, y - 3 * s, 3 * s, 6 * s, kOverlayYellow);
}

}  // namespace retrace
