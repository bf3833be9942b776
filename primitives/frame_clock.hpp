// The frame clock: every timed loop advances by one wait for the end of a vertical retrace.
#pragma once

#include "platform/ports.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// Waits for a retrace to be in progress, then for it to end. No time-out.
inline void wait_retrace(VirtualPc& pc) {
    while ((pc.in(kInputStatus1)&kStatusVerticalRetrace) == 0) {
    }
    while ((pc.in(kInputStatus1)&kStatusVerticalRetrace) != 0) {
    }
}

}  // namespace retrace
