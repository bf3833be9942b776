// The software-interrupt services the machine answers: INT 10h and INT 21h, by AH and AL.
#pragma once

#include <cstdint>

namespace retrace {

// INT 10h, the video BIOS.
inline constexpr uint8_t kVideoSetMode = 0x00;         // AL: the mode
inline constexpr uint8_t kVideoSetCursorShape = 0x01;  // CH start line, CL end line
inline constexpr uint8_t kVideoCharacterGenerator = 0x11;
inline constexpr uint8_t kVideoLoadRomFont8x8 = 0x12;  // AL, with BL the font block
inline constexpr uint8_t kVideoAlternateSelect = 0x12;
inline constexpr uint8_t kVideoSelectScanLines = 0x30;    // BL, with AL the line count
inline constexpr uint8_t kVideoFourHundredLines = 0x02;   // AL
inline constexpr uint8_t kVideoFunctionSupported = 0x12;  // AL on return

// INT 21h, DOS.
inline constexpr uint8_t kDosPrintString = 0x09;  // DS:DX, ended by '$'
inline constexpr uint8_t kDosGetTime = 0x2C;      // CH:CL hour and minute, DH:DL second and 1/100
inline constexpr uint8_t kDosTerminate = 0x4C;    // AL: the exit code

// AX for service `ah` with `al`.
constexpr uint16_t service(uint8_t ah, uint8_t al = 0) {
    return static_cast<uint16_t>(ah << 8 | al);
}

}  // namespace retrace
