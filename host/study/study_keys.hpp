// The keys study mode answers, by their USB usage: the same physical key on every layout.
#pragma once

#include "host/core/scan_codes.hpp"

namespace retrace {

inline constexpr HidUsage kHidD = 0x07;
inline constexpr HidUsage kHidG = 0x0A;
inline constexpr HidUsage kHidP = 0x13;
inline constexpr HidUsage kHid1 = 0x1E;  // 1 to 9 follow, then 0
inline constexpr HidUsage kHid0 = 0x27;
inline constexpr HidUsage kHidEnter = 0x28;
inline constexpr HidUsage kHidBackspace = 0x2A;
inline constexpr HidUsage kHidTab = 0x2B;
inline constexpr HidUsage kHidSpace = 0x2C;
inline constexpr HidUsage kHidComma = 0x36;
inline constexpr HidUsage kHidPeriod = 0x37;
inline constexpr HidUsage kHidF9 = 0x42;
inline constexpr HidUsage kHidHome = 0x4A;
inline constexpr HidUsage kHidPageUp = 0x4B;
inline constexpr HidUsage kHidPageDown = 0x4E;
inline constexpr HidUsage kHidRight = 0x4F;
inline constexpr HidUsage kHidLeft = 0x50;
inline constexpr HidUsage kHidKeypadEnter = 0x58;
inline constexpr HidUsage kHidKeypad1 = 0x59;  // keypad 1 to 9 follow, then keypad 0
inline constexpr HidUsage kHidKeypad0 = 0x62;

}  // namespace retrace
