// The demo program: its entry point on the virtual PC.
#pragma once

#include "platform/virtual_pc.hpp"

namespace retrace {

// Plays the whole sequence and ends through `exit_demo`; started with `run_program`.
void demo_main(VirtualPc& pc);

}  // namespace retrace
