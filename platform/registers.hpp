// The register file that a software interrupt (INT 10h, INT 21h) takes and returns.
#pragma once

#include <cstdint>

namespace retrace {

struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    // DS:DX as a host pointer: the machine has no real-mode memory of its own to point into.
    const char* ds_dx = nullptr;

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
};

}  // namespace retrace
