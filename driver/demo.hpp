// The demo program: its entry point on the virtual PC.
#pragma once

#include <cstdint>

#include "driver/scene_table.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct DemoStorage;

// Plays the whole sequence and ends through `exit_demo`; started with `run_program`.
void demo_main(VirtualPc& pc);
// The same on storage the caller holds: a host may read it as each retrace begins, never
// write it.
[[noreturn]] void run_demo(VirtualPc& pc, DemoStorage& storage);

}  // namespace retrace
