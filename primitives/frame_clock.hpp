// The frame clock: every timed loop advances by one wait for the end of a vertical retrace.
#pragma once

#include "platform/ports.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// One read of input status 1: whether the adapter is in its vertical retrace.
inline bool in_vertical_retrace(VirtualPc& pc) {
    const uint8_t status = pc.in(kInputStatus1);
    return (status & kStatusVerticalRetrace) != 0;
}

// Waits for a retrace to be in progress, then for it to end. No time-out.
inline void wait_retrace(VirtualPc& pc) {
    while (!in_vertical_retrace(pc)) {
    }
    while (in_vertical_retrace(pc)) {
    }
}

}  // namespace retrace
