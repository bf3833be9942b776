// The demo program: its entry point on the virtual PC.
#pragma once

#include <cstdint>

#include "driver/scene_table.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct DemoStorage;

// Where the sequence stands: its scene and its step, counted from 1 over the whole run.
struct SequencePosition {
    Scene scene = Scene::kOpening;
    uint16_t step = 0;
};

// The position of the run in progress, for the host to read as a retrace begins; step 0
// outside a run.
SequencePosition sequence_position();

// Plays the whole sequence and ends through `exit_demo`; started with `run_program`.
void demo_main(VirtualPc& pc);
// The same on storage the caller holds: a host may read it as each retrace begins, never
// write it.
[[noreturn]] void run_demo(VirtualPc& pc, DemoStorage& storage);

}  // namespace retrace
