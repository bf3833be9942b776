// Running the retrace executable in the background with its own environment, for window tests.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace::testing {

// Variables to set (a value) or remove (nullopt) in a child's environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

inline void apply_environment(const EnvironmentChanges& changes) {
    for (const auto& [name, value] : changes) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

class SpawnedRetrace {
  public:
    SpawnedRetrace(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                   const std::filesystem::path& directory = ".")
        : out_path_(capture_.path() / "out"), err_path_(capture_.path() / "err") {
        pid_ = fork();
        if (pid_ == 0) {
            apply_environment(environment);
            if (chdir(directory.c_str()) != 0) _exit(127);
            freopen("/dev/null", "r", stdin);
            freopen(out_path_.c_str(), "w", stdout);
            freopen(err_path_.c_str(), "w", stderr);
            std::vector<std::string> copies = arguments;
            std::string program = RETRACE_BINARY;
            std::vector<char*> argv{program.data()};
            for (std::string& argument : copies)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~SpawnedRetrace() {
        if (!finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    SpawnedRetrace(const SpawnedRetrace&) = delete;
    SpawnedRetrace& operator=(const SpawnedRetrace&) = delete;

    bool running() {
        if (finished_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        finish(status);
        return false;
    }
    // Waits up to `limit` for the process to end; its result, or nullopt if it still runs.
    std::optional<ProcessResult> wait_for(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return result_;
    }
    void signal(int number) { kill(pid_, number); }
    std::string out_so_far() const { return read_file(out_path_); }

  private:
    void finish(int status) {
        finished_ = true;
        result_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result_.out = read_file(out_path_);
        result_.err = read_file(err_path_);
    }

    TempDir capture_;
    std::filesystem::path out_path_;
    std::filesystem::path err_path_;
    pid_t pid_ = -1;
    bool finished_ = false;
    ProcessResult result_;
};

inline std::optional<ProcessResult> run_retrace_with(const std::vector<std::string>& arguments,
                                                     const EnvironmentChanges& environment,
                                                     std::chrono::milliseconds limit) {
    SpawnedRetrace child(arguments, environment);
    return child.wait_for(limit);
}

}  // namespace retrace::testing
