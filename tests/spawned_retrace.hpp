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

// Owns one background run of the binary, from its start in the constructor until it is reaped.
// Output goes to files in a private temporary folder, so it can be read while the process runs.
// running() polls without blocking and, once the process has ended, has finish() store the result;
// wait_for() repeats that poll until its limit. After finish() the process is not waited for
// again.
class SpawnedRetrace {
  public:
    SpawnedRetrace(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                   const std::filesystem::path& directory = ".")
        : out_path_(capture_.path() / "out"), err_path_(capture_.path() / "err") {
        // A window remembers its size for the next run: a test's runs keep it to themselves.
        EnvironmentChanges changes = environment;
        // try_emplace leaves a caller's own XDG_STATE_HOME alone, so a test can still choose the
        // state folder.
        changes.try_emplace("XDG_STATE_HOME", (capture_.path() / "state").string());
        pid_ = start_process(RETRACE_BINARY, arguments, directory, changes, out_path_.string(),
                             err_path_.string());
    }
    ~SpawnedRetrace() {
        if (!finished_) {
            // Only for a child not yet reaped, as a reaped pid may belong to another process. The
            // blocking wait ends the child before its output folder is destroyed with the members.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    SpawnedRetrace(const SpawnedRetrace&) = delete;
    SpawnedRetrace& operator=(const SpawnedRetrace&) = delete;

    bool running() {
        if (finished_) return false;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs.
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        finish(status);
        return false;
    }
    // Waits up to `limit` for the process to end; its result, or nullopt if it still runs.
    std::optional<ProcessResult> wait_for(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (running()) {
            // Checked after the poll, so even a limit of zero looks once.
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return result_;
    }
    void signal(int number) { kill(pid_, number); }
    std::string out_so_far() const { return read_file(out_path_); }
    std::string err_so_far() const { return read_file(err_path_); }

  private:
    void finish(int status) {
        finished_ = true;
        result_ = result_of(status, out_path_, err_path_);
    }

    // Must stay declared before the two paths: members are initialised in this order, and the
    // paths are built from it.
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
    // On a timeout the result is nullopt, and leaving the function kills the child.
    SpawnedRetrace child(arguments, environment);
    return child.wait_for(limit);
}

}  // namespace retrace::testing
