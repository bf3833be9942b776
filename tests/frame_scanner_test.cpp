// The scanner that redraws only changed text cells against a whole scan-out, step by step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

// One change to the machine and the name that a failure reports. Steps share one machine, so each
// starts from the state its predecessors left, and their order matters.
struct Step {
    std::string name;
    std::function<void(VirtualPc&)> apply;
};

void int10(VirtualPc& pc, uint16_t ax, uint16_t bx = 0) {
    Registers r{.ax = ax, .bx = bx};
    pc.int10(r);
}

// Time passes through port reads alone, three for each frame: the 16 frames of a blink step are 48
// reads.
void advance_frames(VirtualPc& pc, int frames) {
    for (int i = 0; i < frames; ++i) {
        pc.in(kInputStatus1);
        pc.in(kInputStatus1);
        pc.in(kInputStatus1);
    }
}

// The index has to go out first, because it selects the register that the data write reaches.
void write_crtc(VirtualPc& pc, uint8_t index, uint8_t value) {
    pc.out(kCrtcIndex, index);
    pc.out(kCrtcData, value);
}

// The location is split over two registers: cell 1999 is 0x07CF, written as 0x07 and 0xCF.
void move_cursor(VirtualPc& pc, uint16_t cell) {
    write_crtc(pc, kCrtcCursorLocationHigh, static_cast<uint8_t>(cell >> 8));
    write_crtc(pc, kCrtcCursorLocationLow, static_cast<uint8_t>(cell));
}

void shape_cursor(VirtualPc& pc, uint8_t start, uint8_t end) {
    write_crtc(pc, kCrtcCursorStart, start);
    write_crtc(pc, kCrtcCursorEnd, end);
}

// A cell is two bytes, character first: cell 500 lies at offsets 1000 and 1001.
void write_cell(VirtualPc& pc, int cell, uint8_t character, uint8_t attribute) {
    pc.text().write(static_cast<uint16_t>(2 * cell), character);
    pc.text().write(static_cast<uint16_t>(2 * cell + 1), attribute);
}

TEST(FrameScannerTest, EveryStepEqualsAWholeScanOut) {
    const std::vector<Step> steps = {
        {"the boot screen", [](VirtualPc&) {}},
        {"a printed line",
         [](VirtualPc& pc) {
             Registers r{.ax = 0x0900, .ds_dx = "Hello, there$"};
             pc.int21(r);
         }},
        {"nothing", [](VirtualPc&) {}},
        {"one attribute", [](VirtualPc& pc) { pc.text().write(3, 0x1E); }},
        {"a blinking cell and a line graphic",
         [](VirtualPc& pc) {
             // Bit 7 of attribute 0x8F asks for blinking. 0xC4 is a line-drawing character, whose
             // ninth pixel column repeats the eighth instead of staying background.
             write_cell(pc, 500, 'B', 0x8F);
             write_cell(pc, 501, 0xC4, 0x0A);
         }},
        {"the blink turns off", [](VirtualPc& pc) { advance_frames(pc, 16); }},
        {"a write while the cursor is off", [](VirtualPc& pc) { write_cell(pc, 20, 'x', 0x07); }},
        {"the blink turns on", [](VirtualPc& pc) { advance_frames(pc, 16); }},
        {"the cursor moves", [](VirtualPc& pc) { move_cursor(pc, 81); }},
        {"the cell under the cursor changes", [](VirtualPc& pc) { write_cell(pc, 81, 'Q', 0x4C); }},
        {"the cursor changes shape", [](VirtualPc& pc) { shape_cursor(pc, 2, 12); }},
        {"the cursor is hidden", [](VirtualPc& pc) { shape_cursor(pc, 0x20, 0); }},
        {"the cursor is shown beyond the screen",
         [](VirtualPc& pc) {
             // Eighty by 25 cells end at 1999, so a cursor at 2100 is enabled yet lies on no
             // visible cell.
             shape_cursor(pc, 13, 14);
             move_cursor(pc, 2100);
         }},
        {"the cursor comes back", [](VirtualPc& pc) { move_cursor(pc, 1999); }},
        {"eighty by fifty",
         [](VirtualPc& pc) {
             // The 400-line choice only takes effect at the next mode set, so it precedes mode 3.
             // The 8-line font then has to come last, since the mode set loads its own; 400 / 8
             // gives 50 rows.
             int10(pc, 0x1202, 0x0030);
             int10(pc, 0x0003);
             int10(pc, 0x1112);
         }},
        {"a cell in the lower half", [](VirtualPc& pc) { write_cell(pc, 3999, 'Z', 0x70); }},
        {"graphics", [](VirtualPc& pc) { int10(pc, 0x0013); }},
        {"text again", [](VirtualPc& pc) { int10(pc, 0x0003); }},
        {"every cell", [](VirtualPc& pc) { pc.text().clear('#', 0x2B); }},
    };
    TestHost host;
    VirtualPc pc{host};
    auto kept = std::make_unique<IndexedFrame>();
    auto whole = std::make_unique<IndexedFrame>();
    // The scanner and its frame live through all steps. Made anew for each step, they would have
    // no earlier picture to update, and a cell wrongly left alone would go unseen.
    FrameScanner scanner;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(pc);
        scanner.scan(pc, *kept);
        scan_out(pc, *whole);
        ASSERT_EQ(kept->width, whole->width);
        ASSERT_EQ(kept->height, whole->height);
        EXPECT_EQ(kept->text, whole->text);
        EXPECT_EQ(kept->palette, whole->palette);
        // Only the visible part is compared. After a change from 720x400 to 320x200, bytes behind
        // the first 64000 may still belong to the larger picture.
        const auto shown = static_cast<size_t>(whole->width * whole->height);
        ASSERT_TRUE(
            std::equal(kept->pixels.begin(), kept->pixels.begin() + shown, whole->pixels.begin()));
    }
}

}  // namespace
}  // namespace retrace
