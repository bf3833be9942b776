// Running retrace (or a tool such as ffmpeg) as a user would, capturing its output and exit code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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

// Runs `program` (a path, or a name looked up on PATH) with `arguments` in `directory`, no
// shell involved, stdin empty; `environment` holds NAME=VALUE entries set on top of ours.
inline ProcessResult run_process(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory = ".",
                                 const std::vector<std::string>& environment = {}) {
    TempDir capture;
    const std::string out_path = (capture.path() / "out").string();
    const std::string err_path = (capture.path() / "err").string();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        freopen("/dev/null", "r", stdin);
        freopen(out_path.c_str(), "w", stdout);
        freopen(err_path.c_str(), "w", stderr);
        for (const std::string& entry : environment) {
            const size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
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
    int status = 0;
    waitpid(child, &status, 0);
    ProcessResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// Runs retrace as a user would.
inline ProcessResult run_retrace(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory = ".",
                                 const std::vector<std::string>& environment = {}) {
    return run_process(RETRACE_BINARY, arguments, directory, environment);
}

}  // namespace retrace::testing
