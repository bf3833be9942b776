// INT 10h: the video BIOS services the demo calls, and what each mode set resets.
#include "platform/default_palettes.hpp"
#include "platform/services.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

void VirtualPc::int10(Registers& r) {
    switch (r.ah()) {
        case kVideoSetMode:
            set_video_mode(r.al());
            break;
        case kVideoSetCursorShape:
            crtc_.set_cursor_shape(r.ch(), r.cl());
            break;
        case kVideoCharacterGenerator:
            if (r.al() == kVideoLoadRomFont8x8 && r.bl() == 0) load_font_8x8();
            break;
        case kVideoAlternateSelect:
            // 400 lines is this adapter's one text geometry and already its default, so the
            // choice for the next mode set holds as made. 200 and 350 lines are refused.
            if (r.bl() == kVideoSelectScanLines && r.al() == kVideoFourHundredLines) {
                r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | kVideoFunctionSupported);
            }
            break;
        default:
            break;
    }
}

void VirtualPc::set_video_mode(uint8_t mode) {
    if (mode == static_cast<uint8_t>(VideoMode::kGraphics320x200)) {
        bios_.mode = VideoMode::kGraphics320x200;
        graphics_.reset_for_mode_13h();
        dac_.load(graphics_mode_default_dac());
    } else if (mode == static_cast<uint8_t>(VideoMode::kText80x25)) {
        bios_.mode = VideoMode::kText80x25;
        bios_.character_height = 16;
        text_.clear(' ', kBlankAttribute);
        dac_.load(text_mode_default_dac());
        crtc_.set_cursor_shape(13, 14);
    } else {
        return;
    }
    bios_.cursor_column = 0;
    bios_.cursor_row = 0;
    sync_cursor_location();
}

void VirtualPc::load_font_8x8() {
    bios_.character_height = 8;
    crtc_.set_cursor_shape(6, 7);
    if (bios_.cursor_row >= bios_.text_rows()) bios_.cursor_row = bios_.text_rows() - 1;
    sync_cursor_location();
}

void VirtualPc::sync_cursor_location() {
    crtc_.set_cursor_location(
        static_cast<uint16_t>(bios_.cursor_row * kTextColumns + bios_.cursor_column));
}

}  // namespace retrace
