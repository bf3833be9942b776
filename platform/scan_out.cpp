// Scan-out of mode 13h graphics and of 80-column colour text with cursor and blinking.
#include "platform/scan_out.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/default_palettes.hpp"
#include "platform/rom_font.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

// Turns the machine's video state into a frame of palette indices with a copy of the DAC beside
// it. Graphics mode copies the whole screen. Text mode compares each cell with what the scanner
// last drew, redraws those that differ as 9-dot glyphs and lays the cursor on top. Skipped cells
// keep their pixels from the call before, so a scanner must be given the same frame each time,
// with its pixels left alone in between.
constexpr int kCellWidth = 9;
constexpr uint32_t kBlinkFrames = 16;

void scan_out_graphics(const GraphicsMemory& memory, IndexedFrame& frame) {
    frame.width = 320;
    frame.height = 200;
    memory.copy_screen(frame.pixels.data(), 320 * 200);
}

// Codes C0h..DFh are line graphics: their ninth dot repeats the eighth so lines join.
bool repeats_eighth_dot(uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}

// Each glyph row byte spread into eight bytes of FFh (dot lit) or 00h, leftmost dot first,
// so that a row of a cell is drawn with three 64-bit operations.
constexpr std::array<std::array<uint8_t, 8>, 256> kDotMasks = [] {
    std::array<std::array<uint8_t, 8>, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        // Bit 7 goes to byte 0: bits 81h gives FFh, six 00h, FFh.
        for (unsigned dot = 0; dot < 8; ++dot)
            masks[bits][dot] = (bits & (0x80u >> dot)) ? 0xFF : 0x00;
    }
    return masks;
}();

void draw_cell(IndexedFrame& frame, int column, int row, int height, const uint8_t* glyph,
               uint8_t character, uint8_t foreground, uint8_t background) {
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    // The multiplication copies the colour into all eight bytes: 07h becomes 0707070707070707h.
    const uint64_t foreground_bytes = kEveryByte * foreground;
    const uint64_t background_bytes = kEveryByte * background;
    const bool ninth_repeats = repeats_eighth_dot(character);
    for (int line = 0; line < height; ++line) {
        const uint8_t bits = glyph[line];
        uint8_t* out = &frame.pixels[static_cast<size_t>((row * height + line) * frame.width +
                                                         column * kCellWidth)];
        uint64_t lit;
        // Copied with memcpy because cells start at multiples of 9 bytes, seldom aligned for a
        // 64-bit access. Host byte order does not matter: masks are loaded and dots stored the
        // same way.
        std::memcpy(&lit, kDotMasks[bits].data(), sizeof lit);
        const uint64_t dots = (lit & foreground_bytes) | (~lit & background_bytes);
        std::memcpy(out, &dots, sizeof dots);
        // The 64-bit store covers dots 0 to 7 only; bit 0 of the row is the eighth dot.
        out[8] = (ninth_repeats && (bits & 1)) ? foreground : background;
    }
}

// Whether characters with the blink attribute show their foreground on frame `frames`.
bool blink_shows(uint32_t frames) {
    // Frames 0 to 15 show, 16 to 31 hide, 32 shows again.
    return (frames / kBlinkFrames) % 2 == 0;
}

TextCursor cursor_shown(const VirtualPc& pc, int rows, int height, bool blink_on) {
    const Crtc& crtc = pc.crtc();
    const int cell = crtc.cursor_location();
    // The location register can point past the visible cells; such a cursor counts as hidden,
    // which also keeps draw_cursor inside the frame.
    if (!blink_on || !crtc.cursor_visible() || cell >= rows * kTextColumns) return {};
    // The end line is clamped to the cell, so 14 becomes 7 in an 8-line cell. A start below the
    // end line leaves draw_cursor nothing to draw.
    return {cell, crtc.cursor_start() & 0x1F, std::min(crtc.cursor_end() & 0x1F, height - 1)};
}

void draw_cursor(const VirtualPc& pc, IndexedFrame& frame, int height, TextCursor cursor) {
    const int column = cursor.cell % kTextColumns;
    const int row = cursor.cell / kTextColumns;
    const uint8_t attribute = pc.text().read(static_cast<uint16_t>(2 * cursor.cell + 1));
    const uint8_t colour = kAttributeColourEntries[attribute & 0x0F];
    for (int line = cursor.first_line; line <= cursor.last_line; ++line) {
        uint8_t* out = &frame.pixels[static_cast<size_t>((row * height + line) * frame.width +
                                                         column * kCellWidth)];
        for (int dot = 0; dot < kCellWidth; ++dot)
            out[dot] = colour;
    }
}

void draw_text_cell(const VirtualPc& pc, IndexedFrame& frame, int cell, int height,
                    const uint8_t* font, bool blink_on) {
    const auto offset = static_cast<uint16_t>(2 * cell);
    const uint8_t character = pc.text().read(offset);
    const uint8_t attribute = pc.text().read(static_cast<uint16_t>(offset + 1));
    // Three bits only, since bit 7 is blink: 9Eh gives background 1, foreground 14, blinking.
    const uint8_t background = kAttributeColourEntries[(attribute >> 4) & 0x07];
    uint8_t foreground = kAttributeColourEntries[attribute & 0x0F];
    if ((attribute & 0x80) && !blink_on) foreground = background;
    draw_cell(frame, cell % kTextColumns, cell / kTextColumns, height, font + character * height,
              character, foreground, background);
}

const uint8_t* font_of(int height) {
    return height == 8 ? kRomFont8x8.data() : kRomFont8x16.data();
}

}  // namespace

void scan_out(const VirtualPc& pc, IndexedFrame& frame) {
    // A scanner that has drawn nothing yet draws every cell.
    FrameScanner scanner;
    scanner.scan(pc, frame);
}

void FrameScanner::scan(const VirtualPc& pc, IndexedFrame& frame) {
    // Copied on every scan: pixels are indices, so a palette change shows without redrawing a
    // cell.
    frame.palette = pc.dac().entries();
    frame.text = pc.bios().mode != VideoMode::kGraphics320x200;
    if (frame.text) {
        scan_text(pc, frame);
    } else {
        scan_out_graphics(pc.graphics(), frame);
        // The picture has overwritten the text pixels, so the next text scan must draw every cell.
        text_drawn_ = false;
    }
}

static_assert(FrameScanner::kMaxCellBytes == 2 * kTextColumns * (kTextScanLines / 8),
              "every cell of the most rows the 8-line font gives");

void FrameScanner::scan_text(const VirtualPc& pc, IndexedFrame& frame) {
    const BiosVideoState& bios = pc.bios();
    const int height = bios.character_height;
    const int rows = bios.text_rows();
    const bool blink_on = blink_shows(pc.frames());
    // Tested before the frame's size is set below, so a frame of another size is also drawn whole.
    const bool whole = !text_drawn_ || height != character_height_ ||
                       frame.width != kTextColumns * kCellWidth || frame.height != rows * height;
    const bool blink_turned = blink_on != blink_on_;
    const TextCursor cursor = cursor_shown(pc, rows, height, blink_on);
    const bool cursor_moved = cursor != cursor_;
    frame.width = kTextColumns * kCellWidth;
    frame.height = rows * height;
    bool cursor_cell_drawn = false;
    for (int cell = 0; cell < rows * kTextColumns; ++cell) {
        const auto offset = static_cast<size_t>(2 * cell);
        const uint8_t character = pc.text().read(static_cast<uint16_t>(offset));
        const uint8_t attribute = pc.text().read(static_cast<uint16_t>(offset + 1));
        // `whole` stands first so that cells_, uninitialised until the first text scan, is not
        // read before it is filled.
        const bool changed = whole || character != cells_[offset] ||
                             attribute != cells_[offset + 1] ||
                             (blink_turned && (attribute & 0x80)) ||
                             (cursor_moved && (cell == cursor.cell || cell == cursor_.cell));
        if (!changed) continue;
        cells_[offset] = character;
        cells_[offset + 1] = attribute;
        draw_text_cell(pc, frame, cell, height, font_of(height), blink_on);
        cursor_cell_drawn = cursor_cell_drawn || cell == cursor.cell;
    }
    // Redrawing a cell wipes the cursor from it, so it is drawn again after the loop; otherwise
    // its old pixels still stand.
    if (cursor.cell >= 0 && cursor_cell_drawn) draw_cursor(pc, frame, height, cursor);
    text_drawn_ = true;
    character_height_ = height;
    blink_on_ = blink_on;
    // Stored last, because the loop needs the previous cursor to restore the cell it left.
    // Blinking off also counts as a move, to cell -1.
    cursor_ = cursor;
}

}  // namespace retrace
