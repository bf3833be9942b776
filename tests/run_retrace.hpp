// Running retrace (or a tool such as ffmpeg) as a user would, capturing its output and exit code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace retrace::testing {

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Variables to set (a value) or remove (nullopt) in a child's environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// Starts `program` (a path, or a name looked up on PATH) with `arguments` in `directory`, no
// shell involved, stdin empty, stdout and stderr into the given files.
inline pid_t start_process(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& directory,
                           const EnvironmentChanges& environment, const std::string& out_path,
                           const std::string& err_path) {
    const pid_t child = fork();
    if (child != 0) return child;
    for (const auto& [name, value] : environment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "r", stdin)) _exit(127);
    if (!freopen(out_path.c_str(), "w", stdout)) _exit(127);
    if (!freopen(err_path.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(name.c_str(), argv.data());
    _exit(127);
}

inline ProcessResult result_of(int status, const std::filesystem::path& out_path,
                               const std::filesystem::path& err_path) {
    ProcessResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// Runs `program` to its end and returns what it printed and its exit code.
inline ProcessResult run_process(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory = ".",
                                 const EnvironmentChanges& environment = {}) {
    TempDir capture;
    const std::string out_path = (capture.path() / "out").string();
    const std::string err_path = (capture.path() / "err").string();
    const pid_t child =
        start_process(program, arguments, directory, environment, out_path, err_path);
    int status = 0;
    waitpid(child, &status, 0);
    return result_of(status, out_path, err_path);
}

// Runs retrace as a user would.
inline ProcessResult run_retrace(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory = ".",
                                 const EnvironmentChanges& environment = {}) {
    return run_process(RETRACE_BINARY, arguments, directory, environment);
}

}  // namespace retrace::testing
