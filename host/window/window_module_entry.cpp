// The window module's one export: the SDL window as a table of C functions.
#include "host/window/sdl_window.hpp"
#include "host/window/window_module.hpp"

extern "C" __attribute__((visibility("default"))) const RetraceWindowDevice*
retrace_window_device() {
    return retrace::sdl_window_device();
}
