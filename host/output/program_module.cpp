// Finds a module of the program through /proc/self/exe and opens it for good.
#include "host/output/program_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace retrace {
namespace {

// The folder the running program lies in, from the kernel rather than argv[0] or $PATH.
std::string program_folder() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string program(path.data(), static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

void* open_program_module(const char* file, std::string& error) {
    const std::string folder = program_folder();
    if (folder.empty()) {
        error = "cannot find where the program lies (/proc/self/exe)";
        return nullptr;
    }
    const std::string candidates[] = {folder + "/" + file,
                                      folder + "/../" RETRACE_MODULE_DIR "/" + file};
    std::string reasons;
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), F_OK) != 0) continue;
        // Kept until the process ends: a library under a module may have started threads.
        if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        reasons += std::string("; ") + dlerror();
    }
    error = std::string("cannot load ") + file + " beside " + folder + reasons;
    return nullptr;
}

}  // namespace retrace
