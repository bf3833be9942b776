// INT 21h: print string, time of day and terminate, with BIOS teletype output.
#include "platform/program.hpp"
#include "platform/services.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// Printed characters take one path: int21 walks the string up to its '$' and hands each character
// to teletype, which stores it at the cursor, advances the cursor and has scroll_text_up shift the
// screen once the last row is passed. The host's console gets the same characters. The cursor
// position lives in bios_, and every teletype call ends by syncing it. Terminate leaves by
// exception, which run_program turns into the exit code.
void VirtualPc::int21(Registers& r) {
    switch (r.ah()) {
        case kDosPrintString:
            for (const char* c = r.ds_dx; *c != '$'; ++c) {
                teletype(*c);
                host_.console_output(*c);
            }
            break;
        case kDosGetTime: {
            const DosTime now = host_.time_of_day();
            // Hours go in the high byte and minutes in the low one: 13:05 gives 0D05h.
            r.cx = static_cast<uint16_t>(now.hour << 8 | now.minute);
            r.dx = static_cast<uint16_t>(now.second << 8 | now.hundredths);
            break;
        }
        case kDosTerminate:
            throw ProgramExit{r.al()};
        default:
            break;
    }
}

// Text modes only: in graphics modes the cursor moves but no glyph is drawn, which nothing
// that runs here ever relies on.
void VirtualPc::teletype(char character) {
    const uint8_t rows = bios_.text_rows();
    switch (character) {
        case '\r':
            bios_.cursor_column = 0;
            break;
        case '\n':
            ++bios_.cursor_row;
            break;
        case '\b':
            if (bios_.cursor_column > 0) --bios_.cursor_column;
            break;
        case '\a':
            break;
        default:
            if (bios_.mode != VideoMode::kGraphics320x200) {
                // A cell is two bytes, character first; the attribute byte keeps its old value.
                text_.write(static_cast<uint16_t>(
                                2 * (bios_.cursor_row * kTextColumns + bios_.cursor_column)),
                            static_cast<uint8_t>(character));
            }
            if (++bios_.cursor_column == kTextColumns) {
                bios_.cursor_column = 0;
                ++bios_.cursor_row;
            }
            break;
    }
    // One call moves down at most one row, so a test for equality is enough.
    if (bios_.cursor_row == rows) {
        scroll_text_up();
        bios_.cursor_row = rows - 1;
    }
    sync_cursor_location();
}

void VirtualPc::scroll_text_up() {
    if (bios_.mode == VideoMode::kGraphics320x200) return;
    const unsigned row_bytes = 2u * kTextColumns;
    const unsigned rows = bios_.text_rows();
    // The order must ascend: each byte is read from the row below before the loop overwrites it.
    for (unsigned offset = 0; offset < (rows - 1) * row_bytes; ++offset) {
        text_.write(static_cast<uint16_t>(offset),
                    text_.read(static_cast<uint16_t>(offset + row_bytes)));
    }
    for (unsigned column = 0; column < kTextColumns; ++column) {
        const auto cell = static_cast<uint16_t>((rows - 1) * row_bytes + 2 * column);
        text_.write(cell, ' ');
        text_.write(static_cast<uint16_t>(cell + 1), kBlankAttribute);
    }
}

}  // namespace retrace
