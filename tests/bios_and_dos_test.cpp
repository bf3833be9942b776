// The video BIOS and DOS services: mode sets, cursor, text modes, printing, time, terminate.
#include <gtest/gtest.h>

#include "platform/default_palettes.hpp"
#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

// Each test gets a fresh VirtualPc on a TestHost, calls its BIOS and DOS services as a program
// would, with values in registers, and looks at the effect in text memory, the CRTC, the DAC or a
// scanned-out frame. State carries over from call to call within a test, so the order of calls is
// part of what is tested: the number of lines is chosen before the mode set, and a font is loaded
// after it.
class BiosDosTest : public ::testing::Test {
  protected:
    // The registers are local, so whatever the service returns in them is dropped; tests that need
    // results call the PC directly.
    void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
        Registers r{.ax = ax, .bx = bx, .cx = cx};
        pc.int10(r);
    }
    // DOS function 9 prints up to a dollar sign and has no length, so the text must contain one.
    void print(const char* text) {
        Registers r{.ax = 0x0900, .ds_dx = text};
        pc.int21(r);
    }
    uint8_t character_at(int column, int row) {
        // A cell is two bytes, the character at the even offset and the attribute at the odd one.
        // Column 0 of row 24 is at 3840.
        return pc.text().read(static_cast<uint16_t>(2 * (row * 80 + column)));
    }
    TestHost host;
    // Must stay below `host`, which it is built on: members are constructed in order of
    // declaration and destroyed in reverse.
    VirtualPc pc{host};
};

TEST_F(BiosDosTest, PrintStringStopsAtTheDollarAndLeavesTheCursorBehindTheText) {
    print("ab$cd$");
    EXPECT_EQ(host.console, "ab");
    EXPECT_EQ(character_at(0, 0), 'a');
    EXPECT_EQ(character_at(1, 0), 'b');
    EXPECT_EQ(character_at(2, 0), ' ');
    EXPECT_EQ(pc.bios().cursor_column, 2);
    // The CRTC counts the cursor's place in cells, not bytes.
    EXPECT_EQ(pc.crtc().cursor_location(), 2);
}

TEST_F(BiosDosTest, TeletypeWrapsAtColumn80AndScrollsAtTheBottom) {
    std::string line(80, 'x');
    line += "y$";
    print(line.c_str());
    EXPECT_EQ(character_at(0, 1), 'y');
    // The "y" left the cursor on row 1, so 23 line feeds reach row 24 and the last one scrolls.
    for (int i = 0; i < 24; ++i)
        print("\r\n$");
    print("z$");
    EXPECT_EQ(pc.bios().cursor_row, 24);
    // The screen scrolled by one line: "y" went from row 1 to row 0, row 24 holds "z".
    EXPECT_EQ(character_at(0, 0), 'y');
    EXPECT_EQ(character_at(0, 24), 'z');
}

TEST_F(BiosDosTest, PrintingKeepsTheAttributeOfTheCell) {
    pc.text().write(1, 0x1E);
    print("q$");
    EXPECT_EQ(pc.text().read(1), 0x1E);
}

TEST_F(BiosDosTest, TimeOfDayComesBackInCxAndDx) {
    Registers r{.ax = 0x2C00};
    pc.int21(r);
    // CH and CL are hour and minute, DH and DL second and hundredth: 09:05 and 30.25 seconds, the
    // time the test host gives.
    EXPECT_EQ(r.cx, 0x0905);
    EXPECT_EQ(r.dx, 0x1E19);
}

TEST_F(BiosDosTest, TerminateEndsTheRunWithTheExitCode) {
    Registers r{.ax = 0x4C07};
    try {
        pc.int21(r);
        FAIL() << "terminate returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 7);
    }
}

TEST_F(BiosDosTest, TextModeSetBlanksTheWindowRestoresColoursAndCursor) {
    print("hello$");
    // CH is the cursor's first line and CL its last. A start of 1 behind an end of 0 leaves no
    // line to show.
    int10(0x0100, 0, 0x0100);
    EXPECT_FALSE(pc.crtc().cursor_visible());
    // The index is written once; the DAC moves on by itself after every third data byte, so 768
    // writes clear all 256 entries.
    pc.out(kDacWriteIndex, 0);
    for (int i = 0; i < 768; ++i)
        pc.out(kDacData, 0);
    // The last byte of the window lies far beyond the 4,000 bytes of an 80 by 25 screen, so the
    // blanking must cover more than what is visible.
    pc.text().write(14399, 0x55);
    int10(0x0003);
    for (uint16_t o = 0; o < kTextWindowSize; o += 2) {
        ASSERT_EQ(pc.text().read(o), ' ');
        ASSERT_EQ(pc.text().read(o + 1), kBlankAttribute);
    }
    EXPECT_EQ(pc.dac().entries(), text_mode_default_dac());
    EXPECT_TRUE(pc.crtc().cursor_visible());
    EXPECT_EQ(pc.crtc().cursor_location(), 0);
}

TEST_F(BiosDosTest, EgaColoursOfTheTextModeAreTheStandardOnes) {
    const DacEntries dac = text_mode_default_dac();
    auto entry = [&](int e) {
        return std::array<int, 3>{dac[e * 3], dac[e * 3 + 1], dac[e * 3 + 2]};
    };
    EXPECT_EQ(entry(20), (std::array<int, 3>{0x2A, 0x15, 0x00}));  // colour 6, brown
    EXPECT_EQ(entry(63), (std::array<int, 3>{0x3F, 0x3F, 0x3F}));  // colour 15, white
    EXPECT_EQ(entry(kAttributeColourEntries[7]), (std::array<int, 3>{0x2A, 0x2A, 0x2A}));
    EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(dac[64 * 3], 0);
}

TEST_F(BiosDosTest, FourHundredLinesAndTheEightByEightFontGiveEightyByFifty) {
    // The choice of 400 lines takes effect at the next mode set, which also loads that mode's own
    // font, so the 8 by 8 font has to come last. 400 lines of 8-line characters make 50 rows.
    int10(0x1202, 0x0030);
    int10(0x0003);
    int10(0x1112, 0x0000);
    EXPECT_EQ(pc.bios().text_rows(), 50);
    IndexedFrame frame;
    scan_out(pc, frame);
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 400);
    EXPECT_TRUE(frame.text);
}

TEST_F(BiosDosTest, TextWindowTakesWritesBeyondTheScreenUnseen) {
    int10(0x1202, 0x0030);
    int10(0x0003);
    int10(0x1112, 0x0000);
    IndexedFrame before, after;
    scan_out(pc, before);
    // 8000 is the first byte after 80 by 50 cells of two bytes.
    for (uint16_t o = 8000; o <= 14399; ++o)
        pc.text().write(o, 0xDB);
    EXPECT_EQ(pc.text().read(14399), 0xDB);
    scan_out(pc, after);
    EXPECT_EQ(before.pixels, after.pixels);
}

TEST_F(BiosDosTest, TextIsShownThroughTheDacSoWritingItDarkensTheScreen) {
    print("A$");
    int10(0x0100, 0, 0x0100);
    IndexedFrame frame;
    scan_out(pc, frame);
    // Every pixel of the cell is a DAC entry of colour 7 or 0.
    bool any_foreground = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9; ++x) {
            const uint8_t index = frame.at(x, y);
            ASSERT_TRUE(index == kAttributeColourEntries[7] || index == 0);
            any_foreground |= index == kAttributeColourEntries[7];
        }
    }
    EXPECT_TRUE(any_foreground);
    EXPECT_EQ(frame.palette[7 * 3], 0x2A);
}

TEST_F(BiosDosTest, CursorBlinksSixteenFramesOnSixteenOffInItsShape) {
    IndexedFrame frame;
    auto cursor_lit = [&] {
        scan_out(pc, frame);
        return frame.at(4, 13) == kAttributeColourEntries[7] &&
               frame.at(4, 14) == kAttributeColourEntries[7] && frame.at(4, 12) == 0;
    };
    EXPECT_TRUE(cursor_lit());
    // Each turn's three reads of the status port take the PC through one frame, so 16 turns end
    // the lit half of the blink.
    for (int i = 0; i < 16; ++i) {
        pc.in(kInputStatus1);
        pc.in(kInputStatus1);
        pc.in(kInputStatus1);
    }
    EXPECT_FALSE(cursor_lit());
}

}  // namespace
}  // namespace retrace
