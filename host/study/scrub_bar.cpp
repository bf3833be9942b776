// The scrub bar: a track across the scrub rectangle's top, ticks at the scenes, at the DAC's
// changes and at the clip's marks A and B, the scenes' names under their spans, the frame
// marked; columns mapped to frames and back exactly.
#include "host/study/scrub_bar.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "driver/scene_table.hpp"
#include "host/study/scrub_thumbnails.hpp"

namespace retrace {
namespace {

constexpr uint8_t kDacTick[3] = {96, 160, 255};

uint32_t span_of(const ScrubBar& bar) {
    return std::max<uint32_t>(bar.total, 2) - 1;
}

// Above the column it shows, tied to it by a line, its frame and scene named over it.
void draw_thumbnail(RgbCanvas& canvas, const ScrubBar& bar, const ScrubThumbnail& thumbnail) {
    const int s = bar.scale;
    const int x = bar.x_of(thumbnail.frame);
    const OverlayRect at = thumbnail_rect(bar, x, canvas.width);
    fill(canvas, x, at.bottom(), s, bar.y - 3 * s - at.bottom(), kOverlayWhite);
    copy_rgb(canvas, at.x, at.y, thumbnail.width, thumbnail.height, thumbnail.rgb);
    outline(canvas, at.x - s, at.y - s, at.width + 2 * s, at.height + 2 * s, s, kOverlayWhite);
    char label[32];
    const std::string_view scene = scene_at(thumbnail.frame).name;
    const int length = std::snprintf(label, sizeof label, "%u %.*s", thumbnail.frame,
                                     static_cast<int>(scene.size()), scene.data());
    const int width = std::clamp(length, 0, static_cast<int>(sizeof label) - 1) * kGlyph * s;
    const int label_x = std::max(std::min(at.x, canvas.width - width - s), s);
    const int label_y = at.y - s - (kGlyph + 2) * s;
    if (label_y < 0) return;
    shade(canvas, label_x - s, label_y - s, width + 2 * s, (kGlyph + 2) * s);
    draw_text(canvas, label_x, label_y, s,
              std::string_view(label, static_cast<size_t>(width / (kGlyph * s))));
}

}  // namespace

int ScrubBar::x_of(uint32_t frame) const {
    const uint32_t from_start = std::clamp<uint32_t>(frame, 1, std::max<uint32_t>(total, 1)) - 1;
    return left + static_cast<int>(uint64_t{from_start} *
                                   static_cast<uint64_t>(std::max(length - 1, 0)) / span_of(*this));
}

uint32_t ScrubBar::frame_at(int x) const {
    if (x <= left) return 1;
    const int along = std::min(x - left, length - 1);
    // The least frame whose column is `along` or more: the inverse of x_of's rounding down.
    const uint64_t pixels = static_cast<uint64_t>(std::max(length - 1, 1));
    const uint64_t from_start =
        (static_cast<uint64_t>(along) * span_of(*this) + pixels - 1) / pixels;
    return static_cast<uint32_t>(std::min<uint64_t>(from_start + 1, std::max<uint32_t>(total, 1)));
}

ScrubBar scrub_bar_in(const OverlayLayout& at, uint32_t total) {
    const int s = at.scale;
    return {.left = at.scrub.x + s,
            .y = at.scrub.y + 3 * s,
            .length = at.scrub.width - 3 * s,  // the frame's mark reaches 2 dots right
            .scale = s,
            .total = total,
            .area = at.scrub};
}

ScrubBar scrub_bar_of(int width, int height, uint32_t total) {
    return scrub_bar_in(
        overlay_layout(width, height, content_area(width, height), ScreenKind::kGraphics), total);
}

void draw_scrub_bar(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts) {
    const ScrubBar bar = scrub_bar_in(at, facts.total);
    if (bar.length <= 1) return;
    const int s = at.scale;
    shade(canvas, at.scrub.x, at.scrub.y, at.scrub.width, at.scrub.height);
    fill(canvas, bar.left, bar.y, bar.length, s, kOverlayGrey);
    const auto& changes = facts.dac_changes;
    for (uint32_t changed = 2; changed <= bar.total && changed < changes.size(); ++changed)
        if (changes[changed]) fill(canvas, bar.x_of(changed), bar.y - 2 * s, s, 2 * s, kDacTick);
    const int names_y = bar.y + 5 * s;
    uint32_t first = 1;
    for (const SceneLength& scene : kScenes) {
        if (first > bar.total) break;
        const int x = bar.x_of(first);
        fill(canvas, x, bar.y - 2 * s, s, 5 * s, kOverlayWhite);
        // The name as far as it fits before the next scene's tick.
        const uint32_t next = first + scene.frames;
        const int end = next > bar.total ? bar.left + bar.length : bar.x_of(next);
        const int characters = std::max(0, (end - x - 2 * s) / (kGlyph * s));
        if (names_y + kGlyph * s <= at.scrub.bottom())
            draw_text(canvas, x + 2 * s, names_y, s, scene.name.substr(0, characters));
        first = next;
    }
    // The clip's ends, A and B, stand the bar's whole height, beneath the frame shown.
    for (const std::optional<uint32_t>& mark : {facts.mark, facts.mark_b})
        if (mark) fill(canvas, bar.x_of(*mark), bar.y - 3 * s, s, 7 * s, kOverlayCyan);
    fill(canvas, bar.x_of(facts.frame) - s, bar.y - 3 * s, 3 * s, 6 * s, kOverlayYellow);
    if (facts.thumbnail) draw_thumbnail(canvas, bar, *facts.thumbnail);
}

}  // namespace retrace
