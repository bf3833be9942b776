// The demo program: its entry point on the virtual PC.
#pragma once

#include <cstdint>

#include "platform/virtual_pc.hpp"

namespace retrace {

// Where the sequence stands: the scene, as its place in kScenes, and the step, counted from 1
// over the whole run. The driver sets it as each step begins; all zero outside a run.
struct SequencePosition {
    uint8_t scene = 0;
    uint16_t step = 0;
};

// The position of the run in progress, for the host to read.
SequencePosition sequence_position();

// Plays the whole sequence and ends through `exit_demo`; started with `run_program`.
void demo_main(VirtualPc& pc);

}  // namespace retrace
