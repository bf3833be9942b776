// Video memory byte for byte: everything the program and the mode sets left there, shown or not.
#include "host/study/memory_view.hpp"

#include <cstdio>
#include <string_view>

#include "platform/default_palettes.hpp"
#include "platform/rom_font.hpp"

namespace retrace {
namespace {

// Pictures raw video memory as coloured dots in a view area, a labelled picture for each region,
// and changes nothing in the machine it reads. The current BIOS mode picks one of two layouts: the
// graphics planes in a two by two grid, or character bytes, attributes and font side by side. Each
// picture pairs a small function from index to byte with a 256-colour table, and the area draws it
// into a rectangle. Those rectangles come from the functions near the end, which hold the geometry
// for both pictures and labels.
constexpr int kTop = 24;
constexpr int kPlaneGap = 228;  // from one row of planes to the next, room for a label
constexpr int kCells = kTextWindowSize / 2;
// Rounded up, so a last row that is only partly filled still gets its place.
constexpr int kCellRows = (kCells + kTextColumns - 1) / kTextColumns;
constexpr int kShownBytes = 320 * 200;
constexpr int kGlyphsAcross = 16;
constexpr std::string_view kShownNote = ", dashed: the 64000 bytes shown";

void draw_planes(ViewArea& area, const VirtualPc& pc) {
    const ByteColours colours = colours_of(area.canvas(), pc.dac().entries());
    const GraphicsMemory& memory = pc.graphics();
    for (unsigned p = 0; p < kPlaneCount; ++p) {
        const ViewRect rect = plane_rect(p);
        const auto byte_at = [&memory, p](size_t offset) {
            return memory.plane_byte(p, static_cast<uint16_t>(offset));
        };
        area.draw(BytePicture{byte_at, kPlaneSize, kPlaneColumns, kPlaneRows}, colours, rect);
        // 64000 / 320 makes the frame 200 rows high.
        area.mark_shown({rect.x, rect.y, kPlaneColumns, kShownBytes / kPlaneColumns});
        // Where the plane is wide enough, its label says what the dashes frame.
        const int columns =
            (area.x_of(kPlaneColumns) - area.x_of(0)) / (kGlyph * area.text_scale());
        char label[48];
        const int length = std::snprintf(label, sizeof label, "plane %u", p);
        // "plane 0" and the note take 7 + 31 = 38 characters, which with the terminator fit the 48
        // bytes; a narrower plane keeps the short label.
        if (length + static_cast<int>(kShownNote.size()) <= columns)
            std::snprintf(label + length, sizeof label - length, "%s", kShownNote.data());
        area.text(rect.x + 4, rect.y - 10, label);
    }
}

void draw_text_window(ViewArea& area, const VirtualPc& pc) {
    const uint8_t* cells = pc.text().data();
    const auto character_at = [cells](size_t cell) { return cells[2 * cell]; };
    // Two units a cell: the attribute's background colour, then its foreground.
    const auto attribute_at = [cells](size_t unit) {
        // Units 6 and 7 both come from byte 7, the attribute of cell 3.
        const uint8_t attribute = cells[unit / 2 * 2 + 1];
        // All four high bits count as background: 0x9F looks up 9 for the even unit, then 15 for
        // the odd one.
        return kAttributeColourEntries[unit % 2 ? attribute & 0x0F : (attribute >> 4) & 0x0F];
    };
    ByteColours greys{};
    for (size_t value = 0; value < greys.size(); ++value) {
        const auto level = static_cast<uint8_t>(value);
        greys[value] = area.canvas().pixel(level, level, level);
    }
    const ByteColours colours = colours_of(area.canvas(), pc.dac().entries());
    const int shown_rows = pc.bios().text_rows();
    const ViewRect characters_at = character_rect();
    const ViewRect attributes_at = attribute_rect();
    area.draw(BytePicture{character_at, kCells, kTextColumns, kCellRows}, greys, characters_at);
    area.draw(BytePicture{attribute_at, 2 * kCells, 2 * kTextColumns, kCellRows}, colours,
              attributes_at);
    // A row is one unit high, so the count of text rows serves directly as the frame's height.
    area.mark_shown({characters_at.x, characters_at.y, characters_at.width, shown_rows});
    area.mark_shown({attributes_at.x, attributes_at.y, attributes_at.width, shown_rows});
    area.text(characters_at.x, characters_at.y - 10, "characters");
    area.text(attributes_at.x, attributes_at.y - 10, "attributes");

    // The glyphs 16 a row, a byte a dot: lit dots white.
    const int height = pc.bios().character_height;
    const uint8_t* font = height == 8 ? kRomFont8x8.data() : kRomFont8x16.data();
    constexpr int columns = kGlyphsAcross * kGlyph;
    const auto dot_at = [font, height](size_t at) {
        const int x = static_cast<int>(at) % columns, y = static_cast<int>(at) / columns;
        const int code = y / height * kGlyphsAcross + x / kGlyph;
        const uint8_t line = font[code * height + y % height];
        return static_cast<uint8_t>((line >> (7 - x % kGlyph)) & 1 ? 255 : 0);
    };
    const ViewRect font_at = font_rect();
    area.draw(BytePicture{dot_at, static_cast<size_t>(columns) * 16 * height, columns, 16 * height},
              greys, font_at);
    char label[24];
    std::snprintf(label, sizeof label, "font 8x%d", height);
    area.text(font_at.x, font_at.y - 10, label);
}

}  // namespace

// Plane 3 lands at x 320, y 24 + 228 = 252.
ViewRect plane_rect(unsigned plane) {
    return {static_cast<int>(plane % 2) * kPlaneColumns,
            kTop + static_cast<int>(plane / 2) * kPlaneGap, kPlaneColumns, kPlaneRows};
}

// A cell two units wide, a row one unit high; the attributes give each colour a unit.
ViewRect character_rect() {
    return {0, kTop, 2 * kTextColumns, kCellRows};
}

ViewRect attribute_rect() {
    return {2 * kTextColumns + 8, kTop, 2 * kTextColumns, kCellRows};
}

// Two units a dot across; down, 16-line glyphs take one unit a dot and 8-line glyphs two, so
// either font fills the same square.
ViewRect font_rect() {
    return {4 * kTextColumns + 24, kTop, 2 * kGlyphsAcross * kGlyph, 256};
}

// Every mode other than 320x200 graphics is drawn as text. Clearing comes first because neither
// layout covers the whole area, and dots of the previous drawing would stay in the gaps.
void draw_video_memory(ViewArea& area, const VirtualPc& pc) {
    area.clear();
    if (pc.bios().mode == VideoMode::kGraphics320x200) {
        draw_planes(area, pc);
    } else {
        draw_text_window(area, pc);
    }
}

}  // namespace retrace
