// Opening the window module that lies beside the program, and playing in it.
#pragma once

#include <span>

#include "host/core/host_run.hpp"
#include "host/core/options.hpp"

namespace retrace {

// Loads the window module found next to the program (or in its prefix's module folder), checks
// its version and plays the demo in it; a missing or mismatched module is an environment error.
int run_in_window_module(const Options& options, std::span<FrameOutput* const> outputs);

}  // namespace retrace
