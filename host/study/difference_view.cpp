// The differences lit over a dimmed picture; the count and the DAC's listed in the report's place.
#include "host/study/difference_view.hpp"

#include <algorithm>
#include <cstdio>

#include "host/study/frame_facts.hpp"

namespace retrace {
namespace {

// Shows how the picture on screen differs from a marked frame, as white pixels over a dimmed view
// and as lines of text in a report. The two halves compare separately: light_differences tests
// colour indices at each visible canvas pixel, while difference_between counts pixels and gathers
// the changed DAC entries. A change of palette alone therefore lights nothing but still lists
// entries. ReportLines keeps track of the room left, and list_entries plans its lines by it.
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
        // Nearest neighbour from view to picture. In a view 480 high, the last row of a 200-line
        // picture is 479 * 200 / 480 = 199, so the result stays below the height. The divisor is
        // positive whenever the loop runs, since y lies between top and bottom.
        const int source_y = (y - top) * picture.height / (bottom - top);
        uint32_t* out = &canvas.pixels[static_cast<size_t>(y) * canvas.pitch];
        for (int x = std::max(left, 0); x < std::min(right, canvas.width); ++x) {
            const int source_x = (x - left) * picture.width / (right - left);
            // With unequal sizes the first test settles it: the whole visible view is lit and
            // `marked` is never read at coordinates meant for `picture`.
            if (!comparable || picture.at(source_x, source_y) != marked.at(source_x, source_y))
                out[x] = lit;
        }
    }
}

// Lines from the top of `report`, each shaded, as many as it holds.
class ReportLines {
  public:
    ReportLines(RgbCanvas& canvas, const OverlayRect& report, int scale)
        : canvas_(canvas), report_(report), scale_(scale), room_(text_lines(report, scale)) {}

    int left() const { return room_ - used_; }
    int columns() const { return text_columns(report_, scale_); }
    void add(const char* text) {
        // A line beyond the room is dropped without notice, so a caller that must say something
        // last has to check left() beforehand.
        if (left() <= 0) return;
        const int s = scale_;
        // used_ moves on here, so the shade and the text below share the y of the line just
        // claimed.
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

// Index, then A's 6-bit colour and this frame's, as --inspect --against writes them: on one
// line where the report is that wide, else the new colour on a line of its own.
constexpr int kEntryColumns = 17;  // "255 3f3f3f>000000"

// Each entry that differs while the lines last; the last line says how many did not fit.
void list_entries(ReportLines& lines, std::span<const EntryChange> entries) {
    const bool split = lines.columns() < kEntryColumns;
    const int per_entry = split ? 2 : 1;
    char line[40];
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool more_after = i + 1 < entries.size();
        // Keeps one line back for the closing count unless this is the last entry. With 5 lines
        // left and 7 one-line entries, four are listed and the fifth finds 1 < 2, giving "and 3
        // more"; with exactly 5 entries all fit.
        if (lines.left() < per_entry + (more_after ? 1 : 0)) {
            std::snprintf(line, sizeof line, "and %zu more", entries.size() - i);
            lines.add(line);
            return;
        }
        const EntryChange& c = entries[i];
        // Both branches leave their final text in `line` for the shared add below; the split form
        // has already added its first half.
        if (split) {
            std::snprintf(line, sizeof line, "%3u %02x%02x%02x", c.index, c.old_rgb6[0],
                          c.old_rgb6[1], c.old_rgb6[2]);
            lines.add(line);
            std::snprintf(line, sizeof line, "  > %02x%02x%02x", c.new_rgb6[0], c.new_rgb6[1],
                          c.new_rgb6[2]);
        } else {
            std::snprintf(line, sizeof line, "%3u %02x%02x%02x>%02x%02x%02x", c.index,
                          c.old_rgb6[0], c.old_rgb6[1], c.old_rgb6[2], c.new_rgb6[0], c.new_rgb6[1],
                          c.new_rgb6[2]);
        }
        lines.add(line);
    }
}

}  // namespace

FrameDifference difference_between(const IndexedFrame& marked, const IndexedFrame& picture) {
    FrameDifference difference;
    difference.pixels = count_differing_pixels(marked, picture);
    for (size_t entry = 0; entry < 256; ++entry) {
        const uint8_t* old_rgb6 = &marked.palette[3 * entry];
        const uint8_t* new_rgb6 = &picture.palette[3 * entry];
        if (std::equal(old_rgb6, old_rgb6 + 3, new_rgb6)) continue;
        // Slots are filled from the front in rising index order. At most 256 entries can differ,
        // which is just what the array holds.
        EntryChange& change = difference.changes[difference.changed++];
        change.index = static_cast<uint8_t>(entry);
        std::copy_n(old_rgb6, 3, change.old_rgb6);
        std::copy_n(new_rgb6, 3, change.new_rgb6);
    }
    return difference;
}

void draw_difference(ViewArea& area, const IndexedFrame& picture, const IndexedFrame* marked,
                     uint32_t marked_frame, const OverlayRect& report, int scale) {
    RgbCanvas& canvas = area.canvas();
    const int left = area.x_of(0), top = area.y_of(0);
    // Dimming must come before the lighting, or the white pixels would be darkened as well.
    shade(canvas, left, top, area.x_of(kViewUnitsWide) - left, area.y_of(kViewUnitsHigh) - top);
    ReportLines lines(canvas, report, scale);
    if (!marked) {
        lines.add("no frame A:");
        lines.add("M marks the");
        lines.add("frame shown");
        return;
    }
    // Drawn before the report text, so that the lines stay on top wherever the report overlaps the
    // view.
    light_differences(area, picture, *marked);
    const FrameDifference difference = difference_between(*marked, picture);
    // Short lines, none wider than kDifferenceColumns.
    char line[40];
    std::snprintf(line, sizeof line, "vs A %u:", marked_frame);
    lines.add(line);
    std::snprintf(line, sizeof line, "%u pixels", difference.pixels);
    lines.add(line);
    std::snprintf(line, sizeof line, "%zu entries", difference.entries().size());
    lines.add(line);
    list_entries(lines, difference.entries());
}

}  // namespace retrace
