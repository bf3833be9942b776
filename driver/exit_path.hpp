// Starting and ending: the cursor hidden at start, the Escape test and the one way out.
#pragma once

#include "platform/virtual_pc.hpp"

namespace retrace {

void hide_cursor(VirtualPc& pc);
// One read of port 60h: true while the last key event was Escape going down.
bool escape_pressed(VirtualPc& pc);
// Text mode 03h, "Exhale!", exit code 0. Ends the run; it never returns.
[[noreturn]] void exit_demo(VirtualPc& pc);

}  // namespace retrace
