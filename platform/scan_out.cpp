// Scan-out of mode 13h graphics and of 80-column colour text with cursor and blinking.
#include "platform/scan_out.hpp"

#include <array>
#include <cstring>

#include "platform/default_palettes.hpp"
#include "platform/rom_font.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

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
        for (unsigned dot = 0; dot < 8; ++dot)
            masks[bits][dot] = (bits & (0x80u >> dot)) ? 0xFF : 0x00;
    }
    return masks;
}();

void draw_cell(IndexedFrame& frame, int column, int row, int height, const uint8_t* glyph,
               uint8_t character, uint8_t foreground, uint8_t background) {
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    const uint64_t foreground_bytes = kEveryByte * foreground;
    const uint64_t background_bytes = kEveryByte * background;
    const bool ninth_repeats = repeats_eighth_dot(character);
    for (int line = 0; line < height; ++line) {
        const uint8_t bits = glyph[line];
        uint8_t* out = &frame.pixels[static_cast<size_t>((row * height + line) * frame.width +
                                                         column * kCellWidth)];
        uint64_t lit;
        std::memcpy(&lit, kDotMasks[bits].data(), sizeof lit);
        const uint64_t dots = (lit & foreground_bytes) | (~lit & background_bytes);
        std::memcpy(out, &dots, sizeof dots);
        out[8] = (ninth_repeats && (bits & 1)) ? foreground : background;
    }
}

void draw_cursor(const VirtualPc& pc, IndexedFrame& frame, int rows, int height) {
    const Crtc& crtc = pc.crtc();
    const int cell = crtc.cursor_location();
    if (!crtc.cursor_visible() || cell >= rows * kTextColumns) return;
    const int column = cell % kTextColumns;
    const int row = cell / kTextColumns;
    const uint8_t attribute = pc.text().read(static_cast<uint16_t>(2 * cell + 1));
    const uint8_t colour = kAttributeColourEntries[attribute & 0x0F];
    const int last = crtc.cursor_end() & 0x1F;
    for (int line = crtc.cursor_start() & 0x1F; line <= last && line < height; ++line) {
        uint8_t* out = &frame.pixels[static_cast<size_t>((row * height + line) * frame.width +
                                                         column * kCellWidth)];
        for (int dot = 0; dot < kCellWidth; ++dot)
            out[dot] = colour;
    }
}

void scan_out_text(const VirtualPc& pc, IndexedFrame& frame) {
    const BiosVideoState& bios = pc.bios();
    const int height = bios.character_height;
    const int rows = bios.text_rows();
    const uint8_t* font = height == 8 ? kRomFont8x8.data() : kRomFont8x16.data();
    const bool blink_on = (pc.frames() / kBlinkFrames) % 2 == 0;
    frame.width = kTextColumns * kCellWidth;
    frame.height = rows * height;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const auto offset = static_cast<uint16_t>(2 * (row * kTextColumns + column));
            const uint8_t character = pc.text().read(offset);
            const uint8_t attribute = pc.text().read(static_cast<uint16_t>(offset + 1));
            const uint8_t background = kAttributeColourEntries[(attribute >> 4) & 0x07];
            uint8_t foreground = kAttributeColourEntries[attribute & 0x0F];
            if ((attribute & 0x80) && !blink_on) foreground = background;
            draw_cell(frame, column, row, height, font + character * height, character, foreground,
                      background);
        }
    }
    if (blink_on) draw_cursor(pc, frame, rows, height);
}

}  // namespace

void scan_out(const VirtualPc& pc, IndexedFrame& frame) {
    frame.palette = pc.dac().entries();
    frame.text = pc.bios().mode != VideoMode::kGraphics320x200;
    if (frame.text) {
        scan_out_text(pc, frame);
    } else {
        scan_out_graphics(pc.graphics(), frame);
    }
}

}  // namespace retrace
