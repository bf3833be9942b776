// Finds the window module through /proc/self/exe, opens it once and never closes it.
#include "host/window/window_module_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/host_error.hpp"
#include "host/window/window_module.hpp"

namespace retrace {
namespace {

int refuse(const std::string& message) {
    std::fprintf(stderr, "retrace: %s\n", message.c_str());
    return kExitEnvironment;
}

// The folder the running program lies in, from the kernel rather than argv[0] or $PATH.
std::string program_folder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string program(path.data(), static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

int run_in_window_module(const Options& options, ProgramEntry entry,
                         std::span<FrameOutput* const> outputs) {
    const std::string folder = program_folder();
    if (folder.empty()) return refuse("cannot find where the program lies (/proc/self/exe)");
    // Beside the program in a build tree, under lib/retrace when installed.
    const std::string candidates[] = {folder + "/" + kWindowModuleFile,
                                      folder + "/../lib/retrace/" + kWindowModuleFile};
    void* module = nullptr;
    std::string errors;
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0) continue;
        module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) break;
        errors += std::string("; ") + dlerror();
    }
    if (module == nullptr) {
        return refuse(std::string("no window: cannot load ") + kWindowModuleFile + " beside " +
                      folder + errors + " (use --headless to play without a window)");
    }
    // The module stays loaded until the process ends: SDL2 and its libraries are never unloaded
    // under threads they may have started.
    const auto version =
        reinterpret_cast<WindowModuleVersion>(dlsym(module, kWindowModuleVersionSymbol));
    const auto run = reinterpret_cast<WindowModuleRun>(dlsym(module, kWindowModuleRunSymbol));
    if (version == nullptr || run == nullptr || version() != kWindowModuleVersion) {
        return refuse(std::string("the window module ") + kWindowModuleFile +
                      " does not belong to this program (rebuild or reinstall both)");
    }
    return run(&options, entry, outputs.data(), outputs.size());
}

}  // namespace retrace
