// The differences lit over a dimmed picture; the count and the DAC's listed in the report's place.
#include "host/study/difference_view.hpp"

#include <algorithm>
#include <cstdio>

#include "host/study/frame_facts.hpp"

namespace retrace {
namespace {

bool same_size(const IndexedFrame& a, const IndexedFrame& b) {
    return a.width == b.width && a.height == b.height;
}

void light_differences(ViewArea& area, const IndexedFrame& picture, const IndexedFrame& marked) {
    RgbCanvas& canvas = area.canvas();
    const int left = area.x_of(0), right = area.x_of(kViewUnitsWide);
    const int top = area.y_of(0), bottom = area.y_of(kViewUnitsHigh);
    const uint32_t lit = canvas.pixel(kOverlayWhite[0], kOverlayWhite[1], kOverlayWhite[2]);
    const bool comparable = same_size(picture, marked);
    for (int y = std::max(top, 0); y < std::min(bottom, canvas.height); ++y) {
        const int source_y = (y - top) * picture.height / (bottom - top);
        uint32_t* out = &canvas.pixels[static_cast<size_t>(y) * canvas.pitch];
        for (int x = std::max(left, 0); x < std::min(right, canvas.width); ++x) {
            const int source_x = (x - left) * picture.width / (right - left);
            if (!comparable || picture.at(source_x, source_y) != marked.at(source_x, source_y))
                out[x] = lit;
        }
    }
}

// Lines from the top of `report`, each shaded; as many as it holds, the last saying how many
// entries did not fit.
class ReportLines {
  public:
    ReportLines(RgbCanvas& canvas, const OverlayRect& report, int scale)
        : canvas_(canvas), report_(report), scale_(scale), room_(text_lines(report, scale)) {}

    bool full() const { return used_ >= room_; }
    bool last() const { return used_ + 1 == room_; }
    void add(const char* text) {
        if (full()) return;
        const int s = scale_;
        const int y = report_.y + used_++ * kOverlayLine * s;
        shade(canvas_, report_.x, y, report_.width, kOverlayLine * s);
        draw_text(canvas_, report_.x + s, y + s, s, text);
    }

  private:
    RgbCanvas& canvas_;
    OverlayRect report_;
    int scale_;
    int room_;
    int used_ = 0;
};

}  // namespace

FrameDifference difference_between(const IndexedFrame& marked, const IndexedFrame& picture) {
    FrameDifference difference{.pixels = count_differing_pixels(marked, picture), .entries = {}};
    for (size_t entry = 0; entry < 256; ++entry) {
        const uint8_t* old_rgb6 = &marked.palette[3 * entry];
        const uint8_t* new_rgb6 = &picture.palette[3 * entry];
        if (std::equal(old_rgb6, old_rgb6 + 3, new_rgb6)) continue;
        EntryChange change{.index = static_cast<uint8_t>(entry)};
        std::copy_n(old_rgb6, 3, change.old_rgb6);
        std::copy_n(new_rgb6, 3, change.new_rgb6);
        difference.entries.push_back(change);
    }
    return difference;
}

void draw_difference(ViewArea& area, const IndexedFrame& picture, const IndexedFrame* marked,
                     uint32_t marked_frame, const OverlayRect& report, int scale) {
    RgbCanvas& canvas = area.canvas();
    const int left = area.x_of(0), top = area.y_of(0);
    shade(canvas, left, top, area.x_of(kViewUnitsWide) - left, area.y_of(kViewUnitsHigh) - top);
    ReportLines lines(canvas, report, scale);
    if (!marked) {
        lines.add("no frame A yet:");
        lines.add("M marks the frame");
        lines.add("on screen");
        return;
    }
    light_differences(area, picture, *marked);
    const FrameDifference difference = difference_between(*marked, picture);
    char line[40];
    std::snprintf(line, sizeof line, "against A %u", marked_frame);
    lines.add(line);
    std::snprintf(line, sizeof line, "%u pixels differ", difference.pixels);
    lines.add(line);
    std::snprintf(line, sizeof line, "%zu DAC entries:", difference.entries.size());
    lines.add(line);
    // Index, then A's 6-bit colour and this frame's, as --inspect --against writes them.
    for (size_t i = 0; i < difference.entries.size() && !lines.full(); ++i) {
        const EntryChange& change = difference.entries[i];
        if (lines.last() && i + 1 < difference.entries.size()) {
            std::snprintf(line, sizeof line, "and %zu more", difference.entries.size() - i);
        } else {
            std::snprintf(line, sizeof line, "%3u %02x%02x%02x>%02x%02x%02x", change.index,
                          change.old_rgb6[0], change.old_rgb6[1], change.old_rgb6[2],
                          change.new_rgb6[0], change.new_rgb6[1], change.new_rgb6[2]);
        }
        lines.add(line);
    }
}

}  // namespace retrace
