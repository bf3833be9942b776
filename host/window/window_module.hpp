// What the program and its window module agree on: two C entry points and a version.
//
// The window and SDL2 beneath it live in a module loaded only when a window opens, so that
// --version, headless runs and recordings load no display, audio or windowing library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/host_run.hpp"
#include "host/core/options.hpp"

namespace retrace {

// Raised whenever Options, FrameOutput or the entry points change shape: the program and the
// module are built together and refuse each other otherwise.
inline constexpr uint32_t kWindowModuleVersion = 2;
inline constexpr char kWindowModuleFile[] = "retrace-window.so";
inline constexpr char kWindowModuleVersionSymbol[] = "retrace_window_module_version";
inline constexpr char kWindowModuleRunSymbol[] = "retrace_window_run";

using WindowModuleVersion = uint32_t (*)();
// A whole run of the demo in the window.
using WindowModuleRun = int (*)(const Options* options, FrameOutput* const* outputs,
                                size_t output_count);

}  // namespace retrace
