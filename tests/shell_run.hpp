// Running retrace from a shell script, as users' scripts do: closed streams, limits, umasks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run_retrace.hpp"
#include "temp_dir.hpp"
#include "unprivileged.hpp"

namespace retrace::testing {

// Runs `script` with bash in `directory`; "$R" in it is the retrace binary.
inline ProcessResult run_script(const std::string& script, const std::filesystem::path& directory) {
    return run_process("bash", {"-c", "R=\"$0\"; " + script, RETRACE_BINARY}, directory);
}

// The same as the nobody user (root drops its privileges: they would override a umask or a
// process limit); `directory` is opened to everyone. Nullopt when root has no setpriv.
inline std::optional<ProcessResult> run_script_unprivileged(
    const std::string& script, const std::filesystem::path& directory) {
    if (geteuid() != 0) return run_script(script, directory);
    const std::string setpriv = find_on_path("setpriv");
    if (setpriv.empty()) return std::nullopt;
    std::filesystem::permissions(directory, std::filesystem::perms::all);
    TempDir folder;
    const auto binary = testing::copy_reachable_binary(folder);
    return run_process(setpriv,
                       {std::string("--reuid=") + kNobody, std::string("--regid=") + kNobody,
                        "--clear-groups", "bash", "-c", "R=\"$0\"; " + script, binary.string()},
                       directory);
}

// Names in `folder` that begin with a dot: temporaries left behind.
inline std::vector<std::string> hidden_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) names.push_back(name);
    }
    return names;
}

}  // namespace retrace::testing
