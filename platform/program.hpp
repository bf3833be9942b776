// Starting a program on the virtual PC and catching its DOS terminate call.
#pragma once

#include <cstdint>
#include <functional>

namespace retrace {

class VirtualPc;

// Thrown by INT 21h AH=4Ch: the program's run ends wherever it stands.
struct ProgramExit {
    uint8_t code = 0;
};

// A plain function, or one bound to storage its caller holds and reads as the run goes.
using ProgramEntry = std::function<void(VirtualPc&)>;

// Runs `entry` until it terminates through DOS; returns the exit code (0 if it simply returns).
int run_program(VirtualPc& pc, const ProgramEntry& entry);

}  // namespace retrace
