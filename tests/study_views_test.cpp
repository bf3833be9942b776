// Study mode's views drawn from a real run: every byte of video memory where the view puts it,
// the text window and its font, the fire's heat, and the differences lit over a dimmed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/fire_palette.hpp"
#include "driver/scene_table.hpp"
#include "effects/fire.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/difference_view.hpp"
#include "host/study/effect_state_view.hpp"
#include "host/study/memory_view.hpp"
#include "host/study/study_screen.hpp"
#include "platform/default_palettes.hpp"
#include "platform/rom_font.hpp"
#include "rgb_test_canvas.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// At 640×480 a view unit is one canvas pixel: every byte of a plane is one pixel.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Filled with a colour no view draws, so a pixel left alone shows.
struct Canvas : testing::RgbTestCanvas {
    Canvas() : RgbTestCanvas(kWidth, kHeight, 0x123456) {}
};

// Packs red into the low byte, green above it and blue above that, the order the canvas pixels are
// compared in. An entry is three six-bit values: index 4 reads bytes 12, 13 and 14.
uint32_t colour(const DacEntries& palette, uint8_t index) {
    return uint32_t{expand_six_bits(palette[index * 3u])} |
           uint32_t{expand_six_bits(palette[index * 3u + 1])} << 8 |
           uint32_t{expand_six_bits(palette[index * 3u + 2])} << 16;
}

// Whether (column, row) of a rectangle lies on the outline drawn a pixel wide inside it.
bool on_edge(int column, int row, int width, int height) {
    // The tests skip these positions when comparing bytes, because the outline is painted over
    // them. In a rectangle 640 wide and 400 high they are columns 0 and 639 and rows 0 and 399.
    return column == 0 || row == 0 || column == width - 1 || row == height - 1;
}

// The drawing goes through the ViewArea and the RgbCanvas into canvas, so the copy returned holds
// the finished pixels and needs neither of them.
Canvas video_memory_of(const VirtualPc& pc) {
    Canvas canvas;
    RgbCanvas rgb = canvas.rgb();
    ViewArea area(rgb);
    draw_video_memory(area, pc);
    return canvas;
}

// Runs the demo until `frame` begins and hands that moment to `look`; the run then ends.
void at_frame(uint32_t frame,
              const std::function<void(const VirtualPc&, const DemoProgram&)>& look) {
    DemoProgram demo;
    bool looked = false;
    // Escape goes down one frame after the one wanted, which spares the rest of the demo. TestHost
    // calls on_retrace before it delivers a frame's keys, so look sees the machine with no key
    // pressed yet.
    testing::run_on_fresh_pc(demo.entry(), testing::keys_of({{frame + 1, 0x01}}),
                             [&](VirtualPc& pc, uint32_t at) {
                                 if (at != frame) return;
                                 // The machine belongs to run_on_fresh_pc and the demo to this
                                 // function, so look must not keep either reference. A failed
                                 // ASSERT inside look leaves look alone; the run still goes on to
                                 // its end.
                                 look(pc, demo);
                                 looked = true;
                             });
    // Without this, a run that ended before frame would skip the checks in look and still pass.
    ASSERT_TRUE(looked);
}

TEST(MemoryView, ARotationFrameShowsEveryPlaneByteTheClearedPagesIncluded) {
    const uint32_t frame = *first_frame_of("rotation") + 100;
    at_frame(frame, [](const VirtualPc& pc, const DemoProgram&) {
        ASSERT_EQ(pc.bios().mode, VideoMode::kGraphics320x200);
        const Canvas canvas = video_memory_of(pc);
        const DacEntries& dac = pc.dac().entries();
        size_t drawn_in_corner = 0, drawn_elsewhere = 0, mismatched = 0;
        for (unsigned plane = 0; plane < kPlaneCount; ++plane) {
            const ViewRect rect = plane_rect(plane);
            for (size_t offset = 0; offset < kPlaneSize; ++offset) {
                const int column = static_cast<int>(offset % kPlaneColumns);
                const int row = static_cast<int>(offset / kPlaneColumns);
                // The dashes cover the bytes on the edge of the 200 shown rows, so those pixels
                // cannot be compared. Below row 200 the full width is checked.
                if (row < 200 && on_edge(column, row, kPlaneColumns, 200)) continue;
                const uint8_t byte = pc.graphics().plane_byte(plane, static_cast<uint16_t>(offset));
                // Adds 1 for a wrong pixel and 0 for a right one, so a broken view gives one
                // failure with a total instead of one for each byte.
                mismatched += canvas.at(rect.x + column, rect.y + row) != colour(dac, byte);
                // Beyond the rotation's corner block the mode set left every byte zero.
                if (byte != 0) (row < 60 ? drawn_in_corner : drawn_elsewhere) += 1;
            }
        }
        EXPECT_EQ(mismatched, 0u);
        // Guards against an empty pass: with blank planes the comparison above would hold and show
        // nothing.
        EXPECT_GT(drawn_in_corner, 1000u) << "the turned block is in the planes";
        EXPECT_EQ(drawn_elsewhere, 0u) << "the rest is what the mode set cleared";
        // The shown part is framed in black and white dashes, round its 200 rows and no more.
        for (unsigned plane = 0; plane < kPlaneCount; ++plane) {
            SCOPED_TRACE(plane);
            const ViewRect rect = plane_rect(plane);
            // The top and bottom rows of the outline. Each pixel there must be pure black or pure
            // white, and each colour must fill over a third of the row, so a solid line fails.
            for (const int row : {0, 199}) {
                size_t white = 0, black = 0;
                for (int column = 0; column < kPlaneColumns; ++column) {
                    const uint32_t pixel = canvas.at(rect.x + column, rect.y + row);
                    white += pixel == 0xFFFFFFu;
                    black += pixel == 0;
                }
                EXPECT_EQ(white + black, size_t{kPlaneColumns}) << "row " << row;
                EXPECT_GT(white, size_t{kPlaneColumns} / 3) << "row " << row;
                EXPECT_GT(black, size_t{kPlaneColumns} / 3) << "row " << row;
            }
            // The first row under the outline, at its left edge: the byte there is zero, so a
            // frame drawn one row too tall would show as black or white dashes.
            EXPECT_EQ(canvas.at(rect.x, rect.y + 200), colour(dac, 0)) << "a byte, not the frame";
        }
        // Bytes past the 64000 shown are drawn too: the rows under the outline.
        EXPECT_EQ(canvas.at(plane_rect(1).x + 10, plane_rect(1).y + 202), colour(dac, 0));
    });
}

TEST(MemoryView, ATextFrameShowsCharactersAttributesAndTheFontInUse) {
    at_frame(1, [](const VirtualPc& pc, const DemoProgram&) {
        ASSERT_NE(pc.bios().mode, VideoMode::kGraphics320x200);
        const Canvas canvas = video_memory_of(pc);
        const DacEntries& dac = pc.dac().entries();
        const ViewRect characters = character_rect();
        const ViewRect attributes = attribute_rect();
        const int shown = pc.bios().text_rows();
        size_t mismatched = 0, lettered = 0;
        // A cell is two bytes, the character and then its attribute, so there are half as many
        // cells as bytes. The loop goes past the rows on screen to the end of the text window.
        for (int cell = 0; cell < static_cast<int>(kTextWindowSize / 2); ++cell) {
            const int column = cell % kTextColumns, row = cell / kTextColumns;
            // A cell is two pixels wide and the outline one, yet the whole edge cell is skipped,
            // its uncovered half included.
            if (row < shown &&
                (column == 0 || column == kTextColumns - 1 || row == 0 || row == shown - 1))
                continue;
            const uint8_t character = pc.text().read(static_cast<uint16_t>(2 * cell));
            const uint8_t attribute = pc.text().read(static_cast<uint16_t>(2 * cell + 1));
            // The character code becomes all three colour bytes: 'A', 0x41, is drawn as 0x414141.
            const uint32_t grey = character * 0x010101u;
            mismatched += canvas.at(characters.x + 2 * column, characters.y + row) != grey;
            mismatched += canvas.at(characters.x + 2 * column + 1, characters.y + row) != grey;
            // The high four bits choose the background and the low four the foreground, so 0x1F is
            // 1 on the left pixel and 15 on the right. The top bit counts as part of the
            // background colour, not as blinking. kAttributeColourEntries then turns the attribute
            // colour into a DAC entry.
            const uint32_t background = colour(dac, kAttributeColourEntries[attribute >> 4 & 15]);
            const uint32_t foreground = colour(dac, kAttributeColourEntries[attribute & 15]);
            mismatched += canvas.at(attributes.x + 2 * column, attributes.y + row) != background;
            mismatched +=
                canvas.at(attributes.x + 2 * column + 1, attributes.y + row) != foreground;
            lettered += character > ' ';
        }
        EXPECT_EQ(mismatched, 0u);
        EXPECT_GT(lettered, 5u) << "the DOS prompt is in the window";
        // The font: glyph 'A' at its place in the grid of 16, a dot two units wide.
        const ViewRect font = font_rect();
        const int height = pc.bios().character_height;
        // 'A' is 65, which is column 1 and row 4 of the grid: 16 units right and four character
        // heights down.
        const int glyph_x = font.x + ('A' % 16) * 16, glyph_y = font.y + ('A' / 16) * height;
        const uint8_t* glyph =
            (height == 8 ? kRomFont8x8.data() : kRomFont8x16.data()) + size_t{'A'} * height;
        // Bit 7 of a glyph byte is the leftmost dot. The left unit of each two-unit dot is tested,
        // and any colour but black counts as lit.
        for (int line = 0; line < height; ++line)
            for (int dot = 0; dot < 8; ++dot)
                EXPECT_EQ(canvas.at(glyph_x + 2 * dot, glyph_y + line) != 0,
                          ((glyph[line] >> (7 - dot)) & 1) != 0)
                    << line << "," << dot;
    });
}

TEST(DemoStateView, AFireFrameShowsTheHeatBufferThroughTheFiresPalette) {
    const uint32_t frame = *first_frame_of("fire") + 120;
    at_frame(frame, [](const VirtualPc&, const DemoProgram& demo) {
        // The heat is read through this pointer, so the test stops here if the demo has no storage
        // at this frame.
        ASSERT_NE(demo.storage(), nullptr);
        const FireBuffer& heat = demo.storage()->fire.buffer;
        // A cold buffer would draw as one flat colour and match without proving anything.
        ASSERT_GT(*std::max_element(heat.begin(), heat.end()), 0) << "the fire burns";
        Canvas canvas;
        RgbCanvas rgb = canvas.rgb();
        ViewArea area(rgb);
        draw_effect_state(area, *demo.storage());
        const ViewRect rect = fire_heat_rect();
        // The outline goes round the rows the effect shows, two pixels to a row. Rows of the
        // rectangle below that have no outline and are compared across their full width.
        const int shown_height = 2 * static_cast<int>(kFireShownRows);
        size_t mismatched = 0;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                if (y < shown_height && on_edge(x, y, rect.width, shown_height)) continue;
                // A heat cell covers two by two pixels: pixel (7, 3) belongs to column 3 of row 1.
                // Colours come from fire_palette, not from the DAC of the moment.
                const uint8_t value = heat[static_cast<size_t>(y / 2) * kFireColumns + x / 2];
                mismatched += canvas.at(rect.x + x, rect.y + y) != colour(fire_palette, value);
            }
        EXPECT_EQ(mismatched, 0u);
    });
}

TEST(DifferenceView, LightsExactlyThePixelsThatDifferOverADimmedPicture) {
    IndexedFrame marked, picture;
    marked.width = picture.width = 320;
    marked.height = picture.height = 200;
    for (size_t i = 0; i < 320 * 200; ++i)
        marked.pixels[i] = picture.pixels[i] = static_cast<uint8_t>(i % 7);
    // The shared pattern holds values 0 to 6, so 99 and 98 are sure to differ. The second change
    // is the very last pixel, to catch a scan that stops short.
    picture.pixels[5 * 320 + 10] = 99;
    picture.pixels[199 * 320 + 319] = 98;
    // Byte 13 is the green of entry 4. Many pixels use index 4, yet the count stays at 2, because
    // pixels are compared by index and palette changes are listed apart.
    marked.palette[3 * 4 + 1] = 10;
    picture.palette[3 * 4 + 1] = 33;
    const FrameDifference difference = difference_between(marked, picture);
    EXPECT_EQ(difference.pixels, 2u);
    // Stops the test before entries()[0] is read from an empty list.
    ASSERT_EQ(difference.entries().size(), 1u);
    EXPECT_EQ(difference.entries()[0].index, 4);
    EXPECT_EQ(difference.entries()[0].old_rgb6[1], 10);
    EXPECT_EQ(difference.entries()[0].new_rgb6[1], 33);

    Canvas canvas;
    // The picture is taken as already drawn, so the canvas is filled by hand. Dimming to a quarter
    // turns 0xC0 into 0x30, a value nothing else here gives.
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), 0xC0C0C0u);
    RgbCanvas rgb = canvas.rgb();
    ViewArea area(rgb);
    // The report box covers columns 400 to 519 and rows 300 to 359, clear of all the pixels probed
    // below.
    draw_difference(area, picture, &marked, 12, OverlayRect{400, 300, 120, 60}, 1);
    // Pixel (10, 5) covers canvas columns 20..21 and rows 12..13 (480 / 200 = 2.4 rows each).
    EXPECT_EQ(canvas.at(20, 12), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(21, 13), 0xFFFFFFu);
    EXPECT_EQ(canvas.at(639, 479), 0xFFFFFFu);
    // Column 22 is picture column 11, right beside the changed pixel, so light spilling over by
    // one column would show here.
    EXPECT_EQ(canvas.at(22, 12), 0x303030u) << "the rest at a quarter";
    EXPECT_EQ(canvas.at(300, 300), 0x303030u);
}

// The report keeps inside its box, whatever its width: entries on one line where 17 columns
// fit, on two where only 13 do, and its last line counts the entries that did not fit.
TEST(DifferenceView, TheReportKeepsToItsBoxAndCountsTheEntriesLeftOut) {
    IndexedFrame marked, picture;
    marked.width = picture.width = 320;
    marked.height = picture.height = 200;
    for (size_t entry = 0; entry < 40; ++entry)
        picture.palette[3 * entry] = 1;  // the pixels are alike: only the report is white
    constexpr int kLines = 12;
    // In a box of 12 lines, 3 go to the counts and 1 to the remainder, leaving 8. Entries of one
    // line fit 8 of the 40 and leave 32; entries of two lines fit 4 and leave 36. Sixteen columns
    // is one short of the 17 needed, so it wraps like 13.
    const struct {
        int columns;
        int scale;
        const char* last_line;
    } cases[] = {
        {17, 1, "and 32 more"},  // 3 lines of counts, 8 entries, the rest
        {17, 2, "and 32 more"},
        {13, 1, "and 36 more"},  // 3 lines of counts, 4 entries of two lines each, the rest
        {16, 2, "and 36 more"},
    };
    for (const auto& c : cases) {
        // Both sides grow with the scale, so the same columns and lines fit at scale 2 as at scale
        // 1.
        const OverlayRect report{100, 20, c.columns * kGlyph * c.scale,
                                 kLines * kOverlayLine * c.scale};
        Canvas canvas;
        RgbCanvas rgb = canvas.rgb();
        ViewArea area(rgb);
        draw_difference(area, picture, &marked, 7, report, c.scale);
        Canvas expected;
        RgbCanvas expected_rgb = expected.rgb();
        const int last_y = report.y + (kLines - 1) * kOverlayLine * c.scale;
        // The expected last line is drawn alone on a second canvas, one scaled unit in from the
        // left and top of its line, and must match the report pixel for pixel.
        draw_text(expected_rgb, report.x + c.scale, last_y + c.scale, c.scale, c.last_line);
        size_t outside = 0, last_line_unlike = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The background starts as 0x123456 and is at most dimmed, so white can come only
                // from the report. White outside the box is text that ran over.
                const bool white = canvas.at(x, y) == 0xFFFFFFu;
                if (!report.contains(x, y)) outside += white;
                // Runs to the bottom of the box and over its full width, so leftover text beside
                // the expected words counts as a mismatch too.
                if (y >= last_y && y < report.bottom() && x >= report.x && x < report.right())
                    last_line_unlike += white != (expected.at(x, y) == 0xFFFFFFu);
            }
        EXPECT_EQ(outside, 0u) << c.columns << " columns at scale " << c.scale;
        EXPECT_EQ(last_line_unlike, 0u) << c.columns << " columns at scale " << c.scale;
    }
}

TEST(DifferenceView, PicturesOfOtherSizesDifferEverywhereAsInspectCountsThem) {
    IndexedFrame text, graphics;
    text.width = 720;
    text.height = 400;
    graphics.width = 320;
    graphics.height = 200;
    // The whole area of the first picture counts, 288000 pixels, not the 64000 of the smaller one.
    EXPECT_EQ(difference_between(text, graphics).pixels, 720u * 400u);
}

TEST(StudyScreen, EveryViewIsNamedOnScreen) {
    StudyScreen screen;
    const ViewKind kinds[] = {ViewKind::kPicture, ViewKind::kVideoMemory, ViewKind::kDemoState};
    std::vector<std::string> names;
    for (const ViewKind kind : kinds) {
        screen.kind = kind;
        names.emplace_back(view_name(screen));
    }
    // Turned on while kind is still kDemoState, so the name of the difference has to replace the
    // name of that view.
    screen.difference = true;
    names.emplace_back(view_name(screen));
    // std::unique drops equal neighbours and nothing else, so the names are sorted first to bring
    // any two equal ones together.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "four different names";
}

}  // namespace
}  // namespace retrace
