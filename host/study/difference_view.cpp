// The differences lit over a dimmed picture, the DAC's listed down the right.
#include "host/study/difference_view.hpp"

#include <algorithm>
#include <cstdio>

#include "host/study/frame_facts.hpp"

namespace retrace {
namespace {

constexpr uint8_t kLit[3] = {255, 255, 255};
constexpr int kListX = 488;  // view units: the list's column, 19 characters wide
constexpr int kListTop = 136;
constexpr int kListBottom = 440;
constexpr int kLineHeight = 10;

bool same_size(const IndexedFrame& a, const IndexedFrame& b) {
    return a.width == b.width && a.height == b.height;
}

void light_differences(ViewArea& area, const IndexedFrame& picture, const IndexedFrame& marked) {
    RgbCanvas& canvas = area.canvas();
    const int left = area.x_of(0), right = area.x_of(kViewUnitsWide);
    const int top = area.y_of(0), bottom = area.y_of(kViewUnitsHigh);
    const uint32_t lit = canvas.pixel(kLit[0], kLit[1], kLit[2]);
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

void list_entries(ViewArea& area, const FrameDifference& difference) {
    const size_t room = (kListBottom - kListTop) / kLineHeight;
    char line[40];
    for (size_t i = 0; i < difference.entries.size() && i < room; ++i) {
        const EntryChange& change = difference.entries[i];
        const bool last_line = i + 1 == room && difference.entries.size() > room;
        if (last_line) {
            std::snprintf(line, sizeof line, "and %zu more", difference.entries.size() - i);
        } else {
            std::snprintf(line, sizeof line, "%3u %02x%02x%02x>%02x%02x%02x", change.index,
                          change.old_rgb6[0], change.old_rgb6[1], change.old_rgb6[2],
                          change.new_rgb6[0], change.new_rgb6[1], change.new_rgb6[2]);
        }
        const int y = kListTop + static_cast<int>(i) * kLineHeight;
        shade(area.canvas(), area.x_of(kListX - 2), area.y_of(y - 1),
              area.x_of(kViewUnitsWide) - area.x_of(kListX - 2),
              area.y_of(y + kLineHeight - 1) - area.y_of(y - 1));
        area.text(kListX, y, line);
    }
}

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
                     uint32_t marked_frame) {
    RgbCanvas& canvas = area.canvas();
    const int left = area.x_of(0), top = area.y_of(0);
    shade(canvas, left, top, area.x_of(kViewUnitsWide) - left, area.y_of(kViewUnitsHigh) - top);
    if (!marked) {
        area.text(8, 200, "no frame A yet: M marks the frame on screen");
        return;
    }
    light_differences(area, picture, *marked);
    const FrameDifference difference = difference_between(*marked, picture);
    char line[64];
    std::snprintf(line, sizeof line, "against A %u: %u pixels, %zu DAC entries differ",
                  marked_frame, difference.pixels, difference.entries.size());
    area.text(8, 448, line);
    list_entries(area, difference);
}

}  // namespace retrace
