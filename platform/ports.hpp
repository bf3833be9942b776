// I/O port numbers and register indices of the virtual PC's adapter and keyboard controller.
#pragma once

#include <cstdint>

namespace retrace {

// These constants name the ports, the registers selected through the index ports, and the status
// bits and scan codes read back, so that device code can switch on names.
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kCrtcIndex = 0x3D4;
inline constexpr uint16_t kCrtcData = 0x3D5;
inline constexpr uint16_t kInputStatus1 = 0x3DA;
inline constexpr uint16_t kKeyboardData = 0x60;

inline constexpr uint8_t kSequencerMapMask = 0x02;
inline constexpr uint8_t kSequencerMemoryMode = 0x04;

inline constexpr uint8_t kCrtcCursorStart = 0x0A;
inline constexpr uint8_t kCrtcCursorEnd = 0x0B;
// The location is a 16-bit cell index split over two registers: cell 0123h is 01h here and 23h in
// the low one.
inline constexpr uint8_t kCrtcCursorLocationHigh = 0x0E;
inline constexpr uint8_t kCrtcCursorLocationLow = 0x0F;

inline constexpr uint8_t kStatusDisplayDisabled = 0x01;
inline constexpr uint8_t kStatusVerticalRetrace = 0x08;

inline constexpr uint8_t kScanEscapeDown = 0x01;
// A release is the press code with bit 7 set: 01h | 80h.
inline constexpr uint8_t kScanEscapeUp = 0x81;

}  // namespace retrace
