// Opens the window module beside the program, checks that it belongs, and plays in its window.
#include "host/window/window_module_loader.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "host/core/host_error.hpp"
#include "host/core/host_run.hpp"
#include "host/output/program_module.hpp"
#include "host/study/demo_program.hpp"
#include "host/window/window_host.hpp"
#include "host/window/window_module.hpp"

namespace retrace {
namespace {

int refuse(const std::string& message) {
    print_host_message(message);
    return kExitEnvironment;
}

}  // namespace

int run_in_window_module(const Options& options, std::span<FrameOutput* const> outputs) {
    // SDL2 and its libraries are never unloaded under threads they may have started.
    std::string error;
    void* module = open_program_module(kWindowModuleFile, error);
    if (module == nullptr)
        return refuse("no window: " + error + " (use --headless to play without a window)");
    const auto entry =
        reinterpret_cast<RetraceWindowDeviceEntry>(dlsym(module, RETRACE_WINDOW_DEVICE_SYMBOL));
    const RetraceWindowDevice* device = entry ? entry() : nullptr;
    if (device == nullptr || device->version != RETRACE_WINDOW_DEVICE_VERSION) {
        return refuse(std::string("the window module ") + kWindowModuleFile +
                      " does not belong to this program (rebuild or reinstall both)");
    }
    DemoProgram demo;
    return run_in_window(*device, options, demo.entry(), outputs, &demo);
}

}  // namespace retrace
