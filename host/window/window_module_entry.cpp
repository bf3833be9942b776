// The window module's C entry points: its version, and a whole run in the window.
#include <span>

#include "host/window/window_host.hpp"
#include "host/window/window_module.hpp"

extern "C" {

__attribute__((visibility("default"))) uint32_t retrace_window_module_version() {
    return retrace::kWindowModuleVersion;
}

__attribute__((visibility("default"))) int retrace_window_run(const retrace::Options* options,
                                                              retrace::FrameOutput* const* outputs,
                                                              size_t output_count) {
    retrace::DemoProgram demo;
    return retrace::run_in_window(*options, demo.entry(), std::span(outputs, output_count), &demo);
}

}  // extern "C"
