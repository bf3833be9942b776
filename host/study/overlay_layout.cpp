// The overlay's rectangles: a column each side, or a corner each side of the picture, and the
// scrub bar along the bottom.
#include "host/study/overlay_layout.hpp"

#include <algorithm>

namespace retrace {
namespace {

constexpr int kMargin = 8;           // dots between the parts and from the canvas's edges
constexpr int kSwatchCell = 7;       // dots: a swatch, its outline and its change mark
constexpr int kScrubHeight = 18;     // dots: ticks round the bar, then a line of scene names
constexpr int kReportLines = 6;      // the fewest lines kept for the report under the swatches
constexpr int kBarColumns = 18;      // the fewest columns a side bar must hold to take the panels
constexpr int kWideBarColumns = 24;  // columns kept when a wide bar could take a larger font

// A side bar of `columns` and a margin each side, in dots.
constexpr int bar_dots(int columns) {
    return columns * kGlyph + 2 * kMargin;
}

// The font's scale over a 4:3 picture: one dot a pixel up to 640 × 480, then whole steps.
int picture_scale(int width, int height) {
    return std::max(1, std::min(width / 640, height / 480));
}

OverlayRect clipped(OverlayRect rect, int width, int height) {
    const int x0 = std::clamp(rect.x, 0, width), y0 = std::clamp(rect.y, 0, height);
    const int x1 = std::clamp(rect.right(), x0, width), y1 = std::clamp(rect.bottom(), y0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// From `top` down to `bottom`, at least empty.
OverlayRect span(int x, int width, int top, int bottom) {
    return {x, top, width, std::max(0, bottom - top)};
}

// The swatches, their entry's line and the report under them, in a column that ends at
// `right_edge`, from `top` to `bottom`. A column `width` wide gets swatches as large as it holds.
void place_dac_column(OverlayLayout& at, int right_edge, int width, int top, int bottom) {
    const int s = at.scale;
    const int report_room = (kReportLines * kOverlayLine + kOverlayLine + 1) * s;
    at.swatch = std::max(kSwatchCell * s, std::min(width, bottom - top - report_room) / 16);
    const int side = 16 * at.swatch;
    const int left = std::min(right_edge - side, right_edge - width);
    at.dac = {right_edge - side, top, side, side};
    at.dac_entry = {left, at.dac.bottom(), right_edge - left, kOverlayLine * s};
    at.report = span(left, right_edge - left, at.dac_entry.bottom() + s, bottom);
}

// Facts, hint and panel in a column of `width` from `left`, between `top` and `bottom`.
void place_text_column(OverlayLayout& at, int left, int width, int top, int bottom,
                       ScreenKind kind) {
    const int s = at.scale;
    const int facts_height = kFactsLines * kOverlayLine * s;
    const int hint_height = 2 * kOverlayLine * s;
    const int gap = kMargin * s;
    if (kind == ScreenKind::kText && !at.in_side_bars) {
        at.facts = {left, bottom - facts_height, width, facts_height};
        at.hint = {left, at.facts.y - gap - hint_height, width, hint_height};
        at.panel = span(left, width, top, at.facts.y - gap);
    } else {
        at.facts = {left, top, width, facts_height};
        at.hint = {left, at.facts.bottom() + gap, width, hint_height};
        at.panel = span(left, width, at.facts.bottom() + gap, bottom);
    }
}

}  // namespace

bool overlaps(const OverlayRect& a, const OverlayRect& b) {
    if (a.empty() || b.empty()) return false;
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

OverlayLayout overlay_layout(int width, int height, const ContentArea& picture, ScreenKind kind) {
    OverlayLayout at;
    at.picture = {picture.x, picture.y, picture.width, picture.height};
    const int left_bar = picture.x;
    const int right_bar = width - picture.x - picture.width;
    const int bar = std::min(left_bar, right_bar);
    at.in_side_bars = bar >= bar_dots(kBarColumns);
    at.scale = picture_scale(width, height);
    if (at.in_side_bars) at.scale = std::clamp(bar / bar_dots(kWideBarColumns), 1, at.scale);
    const int s = at.scale;
    const int m = kMargin * s;

    at.scrub = {m, height - m - kScrubHeight * s, width - 2 * m, kScrubHeight * s};
    const int above_scrub = at.scrub.y - m;
    if (at.in_side_bars) {
        place_text_column(at, m, left_bar - 2 * m, m, above_scrub, kind);
        place_dac_column(at, width - m, right_bar - 2 * m, m, above_scrub);
    } else {
        place_dac_column(at, width - m, 0, m, above_scrub);
        place_text_column(at, m, at.dac.x - 2 * m, m, above_scrub, kind);
    }

    // In a side bar, in the hint's place: the key that chose a view put the hint away.
    if (at.in_side_bars && text_columns(at.hint, s) >= kViewNameColumns) {
        at.view_name = {at.hint.x, at.hint.y, at.hint.width, kOverlayLine * s};
    } else {
        const int top = picture.y + (480 - kViewNameBand) * picture.height / 480;
        at.view_name = {picture.x + m, top, picture.width - 2 * m,
                        picture.y + picture.height - top};
    }

    for (OverlayRect* part : {&at.facts, &at.dac, &at.dac_entry, &at.report, &at.panel, &at.hint,
                              &at.scrub, &at.view_name})
        *part = clipped(*part, width, height);
    return at;
}

OverlayLayout overlay_layout_for(int width, int height, ScreenKind kind) {
    return overlay_layout(width, height, content_area(width, height), kind);
}

TextBox report_box(const OverlayLayout& at, int columns, int lines) {
    const OverlayRect& place = at.report;
    const int margin = kMargin * at.scale;
    const auto widened = [&](int scale, int left_limit) {
        const int width = std::max(place.width, columns * kGlyph * scale);
        const int left = std::max(place.right() - width, left_limit);
        OverlayRect rect{left, place.y, place.right() - left, place.height};
        // Facts at the bottom, as on text screens, end a box that reaches over their column.
        if (overlaps(rect, at.facts)) rect.height = std::max(0, at.facts.y - margin - rect.y);
        return TextBox{rect, scale};
    };
    const auto holds = [&](const TextBox& box) {
        return text_columns(box.rect, box.scale) >= columns &&
               text_lines(box.rect, box.scale) >= lines;
    };
    // Off the picture in a side bar, at the bar's scale or a smaller one; else over the picture
    // but clear of the facts; only a canvas too small for both lets it reach over the facts.
    if (at.in_side_bars)
        for (int s = at.scale; s >= 1; --s)
            if (const TextBox box = widened(s, at.picture.right() + margin); holds(box)) return box;
    for (int s = at.scale; s >= 1; --s)
        if (const TextBox box = widened(s, margin); holds(box)) return box;
    const int width = std::max(place.width, columns * kGlyph);
    const int left = std::max(place.right() - width, margin);
    return {{left, place.y, place.right() - left, place.height}, 1};
}

int text_columns(const OverlayRect& rect, int scale) {
    return std::max(0, rect.width / (kGlyph * scale));
}

int text_lines(const OverlayRect& rect, int scale) {
    return std::max(0, rect.height / (kOverlayLine * scale));
}

}  // namespace retrace
