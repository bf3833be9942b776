// The CRT controller registers the text screen's cursor depends on.
//
// Port 3D4h selects a register, 3D5h writes it: 0Ah cursor start line (bit 5 disables the
// cursor), 0Bh cursor end line, 0Eh/0Fh the cursor location as a cell index.
#pragma once

#include <cstdint>

#include "platform/ports.hpp"

namespace retrace {

class Crtc {
  public:
    void write_index(uint8_t index) { index_ = index; }
    void write_data(uint8_t value);
    uint8_t read_data() const;

    void set_cursor_shape(uint8_t start, uint8_t end) {
        cursor_start_ = start;
        cursor_end_ = end;
    }
    void set_cursor_location(uint16_t cell) { cursor_location_ = cell; }

    uint8_t cursor_start() const { return cursor_start_; }
    uint8_t cursor_end() const { return cursor_end_; }
    uint16_t cursor_location() const { return cursor_location_; }
    // Bit 5 turns the cursor off, and so does a start line below the end line.
    bool cursor_visible() const {
        return (cursor_start_ & 0x20) == 0 && (cursor_start_ & 0x1F) <= (cursor_end_ & 0x1F);
    }

  private:
    uint8_t index_ = 0;
    uint8_t cursor_start_ = 13;
    uint8_t cursor_end_ = 14;
    uint16_t cursor_location_ = 0;
};

inline void Crtc::write_data(uint8_t value) {
    switch (index_) {
        case kCrtcCursorStart:
            cursor_start_ = value;
            break;
        case kCrtcCursorEnd:
            cursor_end_ = value;
            break;
        case kCrtcCursorLocationHigh:
            cursor_location_ = static_cast<uint16_t>((cursor_location_ & 0x00FF) | (value << 8));
            break;
        case kCrtcCursorLocationLow:
            cursor_location_ = static_cast<uint16_t>((cursor_location_ & 0xFF00) | value);
            break;
        default:
            break;
    }
}

inline uint8_t Crtc::read_data() const {
    switch (index_) {
        case kCrtcCursorStart:
            return cursor_start_;
        case kCrtcCursorEnd:
            return cursor_end_;
        case kCrtcCursorLocationHigh:
            return static_cast<uint8_t>(cursor_location_ >> 8);
        case kCrtcCursorLocationLow:
            return static_cast<uint8_t>(cursor_location_);
        default:
            return 0;
    }
}

}  // namespace retrace
