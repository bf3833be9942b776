// Desktop key events as the keyboard controller delivers them: scan code set 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace retrace {

// The bytes one key event puts on port 60h, in order: most keys send one, extended keys
// an E0h first, Print Screen and Pause longer sequences.
struct ScanCodeBytes {
    std::array<uint8_t, 6> bytes{};
    uint8_t size = 0;

    bool operator==(const ScanCodeBytes&) const = default;
};

// A key by its USB HID usage on the keyboard page: what desktop toolkits and browsers
// report as the key's physical position, whatever the layout.
using HidUsage = uint16_t;

// Every usage a desktop reports a key by is below this.
inline constexpr size_t kKeyUsages = 512;

inline constexpr HidUsage kHidPrintScreen = 0x46;
inline constexpr HidUsage kHidPause = 0x48;

inline constexpr uint8_t kScanExtendedPrefix = 0xE0;
inline constexpr uint8_t kScanBreakBit = 0x80;

// Empty for keys the keyboard has no code for. A repeat is sent as the make code again.
ScanCodeBytes scan_codes_for(HidUsage key, bool released);

}  // namespace retrace
