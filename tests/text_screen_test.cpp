// The colour text screens as the monitor shows them: 9-dot cells, 80×50, cursor and blinking.
#include <gtest/gtest.h>

#include "platform/default_palettes.hpp"
#include "platform/ports.hpp"
#include "platform/rom_font.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

// Sets up text screens through BIOS calls, port writes and bytes in the text window, then scans
// the machine out and checks single dots of the picture. Expected values are entries of
// kAttributeColourEntries, picked by an attribute's foreground or background number, not RGB
// colours. The fixture gives each test a fresh machine, and its helpers all act on that one pc.
// The single frame member is overwritten by each call of shown(), so a reference from an earlier
// call sees the newer picture.
constexpr uint8_t kWhite = kAttributeColourEntries[15];
constexpr uint8_t kBlue = kAttributeColourEntries[1];

class TextScreenTest : public ::testing::Test {
  protected:
    void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
        Registers r{.ax = ax, .bx = bx, .cx = cx};
        pc.int10(r);
    }
    // The order matters: the 400-line choice takes effect at the next mode set, and the 8x8 font
    // has to be loaded after that set, which would bring back the 16-line font. 400 lines / 8
    // gives the 50 rows.
    void enter_80x50() {
        int10(0x1202, 0x0030);
        int10(0x0003);
        int10(0x1112, 0x0000);
    }
    void put(int column, int row, uint8_t character, uint8_t attribute) {
        // Two bytes a cell, character first: column 79 of row 49 is cell 3999, so its character
        // lies at 7998 and its attribute at 7999.
        const auto offset = static_cast<uint16_t>(2 * (row * 80 + column));
        pc.text().write(offset, character);
        pc.text().write(static_cast<uint16_t>(offset + 1), attribute);
    }
    void hide_cursor() { int10(0x0100, 0, 0x0100); }
    void advance_frames(int count) {
        // Reading the status port is what moves the machine's time on here; the blink test depends
        // on three reads making one frame.
        for (int i = 0; i < 3 * count; ++i)
            pc.in(kInputStatus1);
    }
    const IndexedFrame& shown() {
        scan_out(pc, frame);
        return frame;
    }

    TestHost host;
    VirtualPc pc{host};
    IndexedFrame frame;
};

// Every code in both fonts: dots 0..7 are the glyph, the ninth dot repeats the eighth for
// the line-graphics codes C0h..DFh and is background for all the others.
TEST_F(TextScreenTest, NinthDotRepeatsTheEighthOnlyForLineGraphics) {
    struct Font {
        const char* name;
        bool eighty_by_fifty;
        int height;
        const uint8_t* glyphs;
    };
    // The 8x16 case has to come first: it uses the screen the machine starts with, and nothing in
    // the loop goes back to 25 rows after enter_80x50.
    for (const Font& font :
         {Font{"8x16", false, 16, kRomFont8x16.data()}, Font{"8x8", true, 8, kRomFont8x8.data()}}) {
        if (font.eighty_by_fifty) enter_80x50();
        // Hidden after the mode switch, because a mode set restores the default cursor, which
        // would light dots in the cell of code 0.
        hide_cursor();
        for (int code = 0; code < 256; ++code)
            put(code % 80, code / 80, static_cast<uint8_t>(code), 0x1F);
        const IndexedFrame& screen = shown();
        for (int code = 0; code < 256; ++code) {
            const int x0 = 9 * (code % 80);
            const int y0 = font.height * (code / 80);
            const bool line_graphics = code >= 0xC0 && code <= 0xDF;
            for (int line = 0; line < font.height; ++line) {
                // A glyph is font.height bytes, one per line, with bit 7 as the leftmost dot. Code
                // C4h in the 8x16 font starts at byte 196 * 16 = 3136.
                const uint8_t bits = font.glyphs[code * font.height + line];
                for (int dot = 0; dot < 8; ++dot) {
                    ASSERT_EQ(screen.at(x0 + dot, y0 + line),
                              (bits & (0x80 >> dot)) ? kWhite : kBlue)
                        << font.name << " code " << code << " line " << line << " dot " << dot;
                }
                const bool ninth_lit = line_graphics && (bits & 1);
                ASSERT_EQ(screen.at(x0 + 8, y0 + line), ninth_lit ? kWhite : kBlue)
                    << font.name << " code " << code << " line " << line;
            }
        }
    }
}

TEST_F(TextScreenTest, EightyByFiftyKeepsTheScreenAndRowsFollowEachOtherEveryEightLines) {
    enter_80x50();
    hide_cursor();
    // The full block fills x 711..719 and y 392..399. DBh is a line-graphics code, so even the
    // ninth dot, x = 719, is lit.
    put(79, 49, 0xDB, 0x0F);
    put(0, 1, 0xDB, 0x4F);
    const IndexedFrame& screen = shown();
    ASSERT_EQ(screen.width, 720);
    ASSERT_EQ(screen.height, 400);
    EXPECT_EQ(screen.at(719, 399), kWhite);
    EXPECT_EQ(screen.at(711, 392), kWhite);
    EXPECT_EQ(screen.at(710, 392), 0) << "column 78 is still blank";
    EXPECT_EQ(screen.at(0, 8), kWhite);
    EXPECT_EQ(screen.at(0, 7), 0) << "row 0 is still blank";
    EXPECT_EQ(screen.at(0, 16), 0) << "row 2 is still blank";
}

// The cursor's cell, lit on the lines of its shape in the cell's foreground colour.
struct CursorLines {
    // Stays -1 when no line is lit across the whole cell.
    int lit_first = -1;
    int lit_last = -1;
};

// Looks at cell 0 alone and counts a line when all nine dots have the colour, so the cell must
// hold a blank for the result to be the cursor's shape.
CursorLines cursor_lines(const IndexedFrame& screen, int cell_height, uint8_t colour) {
    CursorLines lines;
    for (int line = 0; line < cell_height; ++line) {
        bool full = true;
        for (int dot = 0; dot < 9; ++dot)
            full &= screen.at(dot, line) == colour;
        if (!full) continue;
        if (lines.lit_first < 0) lines.lit_first = line;
        lines.lit_last = line;
    }
    return lines;
}

TEST_F(TextScreenTest, CursorShapeIsTheModesDefaultAndFollowsTheEightByEightFont) {
    put(0, 0, ' ', 0x0E);
    CursorLines lines = cursor_lines(shown(), 16, kAttributeColourEntries[14]);
    EXPECT_EQ(lines.lit_first, 13);
    EXPECT_EQ(lines.lit_last, 14);

    enter_80x50();
    // Written again because the mode set has blanked the cell and its attribute, and the cursor
    // takes its colour from there.
    put(0, 0, ' ', 0x0E);
    lines = cursor_lines(shown(), 8, kAttributeColourEntries[14]);
    EXPECT_EQ(lines.lit_first, 6);
    EXPECT_EQ(lines.lit_last, 7);
}

TEST_F(TextScreenTest, CursorIsHiddenByTheDisableBitOrByAStartBelowItsEnd) {
    struct Case {
        const char* name;
        uint8_t start;
        uint8_t end;
        bool visible;
    };
    const Case cases[] = {
        {"mode default", 6, 7, true},
        {"disable bit with start 0", 0x20, 7, false},
        {"disable bit keeps the shape off", 0x26, 7, false},
        {"start line 1 below end line 0", 1, 0, false},
        {"one line", 7, 7, true},
    };
    enter_80x50();
    for (const Case& c : cases) {
        pc.out(kCrtcIndex, kCrtcCursorStart);
        pc.out(kCrtcData, c.start);
        pc.out(kCrtcIndex, kCrtcCursorEnd);
        pc.out(kCrtcData, c.end);
        // Cell 0 is untouched since the mode set, so the cursor is looked for in colour 7, the
        // foreground of the blanks.
        const CursorLines lines = cursor_lines(shown(), 8, kAttributeColourEntries[7]);
        EXPECT_EQ(lines.lit_first >= 0, c.visible) << c.name;
    }
}

TEST_F(TextScreenTest, BlinkBitShowsTheCharacterSixteenFramesAndHidesItSixteen) {
    hide_cursor();
    put(0, 0, 0xDB, 0xF1);  // blinking blue on the background colour 7, not 15
    put(1, 0, 0xDB, 0x71);
    const uint8_t grey = kAttributeColourEntries[7];
    int shown_frames = 0;
    for (int frame_number = 0; frame_number < 64; ++frame_number) {
        const IndexedFrame& screen = shown();
        const uint8_t blinking = screen.at(9 * 0 + 3, 3);
        ASSERT_EQ(screen.at(9 * 1 + 3, 3), kBlue) << "bit 7 clear never blinks";
        ASSERT_TRUE(blinking == kBlue || blinking == grey) << "background has 8 colours";
        // Lit in frames 0..15 and 32..47, hidden in 16..31 and 48..63, which makes the 32 shown
        // frames counted below.
        const bool expected_on = (frame_number / 16) % 2 == 0;
        ASSERT_EQ(blinking == kBlue, expected_on) << "frame " << frame_number;
        shown_frames += blinking == kBlue;
        // Moved on after the checks, so that the first pass looks at frame 0 and frame_number
        // keeps step with the blink phase.
        advance_frames(1);
    }
    EXPECT_EQ(shown_frames, 32);
}

// Only the 400-line text this adapter has can be chosen, and no choice changes the rows of
// the running screen or of the next mode set.
TEST_F(TextScreenTest, ScanLineChoiceIsTakenOnlyForFourHundredLines) {
    struct Case {
        uint8_t al;
        bool supported;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        Registers select{.ax = static_cast<uint16_t>(0x1200 | c.al), .bx = 0x0030};
        pc.int10(select);
        // The BIOS answers a supported call with AL = 12h. The values passed in are 0 to 2, so 12h
        // can come from the call alone.
        EXPECT_EQ(select.al() == 0x12, c.supported) << int{c.al};
        EXPECT_EQ(pc.bios().text_rows(), 25) << "the running screen keeps its rows";
        int10(0x0003);
        EXPECT_EQ(pc.bios().text_rows(), 25);
        const IndexedFrame& screen = shown();
        EXPECT_EQ(screen.height, 400) << int{c.al};
    }
}

}  // namespace
}  // namespace retrace
