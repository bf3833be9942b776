// Running retrace as an ordinary user would, also when the tests run as root (as CI does).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/record/child_process.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace::testing {

// The nobody user and group of Debian.
inline constexpr char kNobody[] = "65534";

// A copy of the binary, with the modules it loads beside it, in `folder`, which every user can
// reach; its path.
inline std::filesystem::path copy_reachable_binary(const TempDir& folder) {
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const auto binary = folder.path() / "retrace";
    std::filesystem::copy_file(RETRACE_BINARY, binary);
    std::filesystem::permissions(binary, std::filesystem::perms(0755));
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(RETRACE_BINARY).parent_path())) {
        if (entry.path().extension() == ".so")
            std::filesystem::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
    return binary;
}

// Runs retrace in `directory` as a user without privileges: root drops them through setpriv,
// running a copy of the binary from a fresh folder that user can reach. `directory` must be
// reachable by that user. Nullopt when root has no setpriv to do it.
inline std::optional<ProcessResult> run_retrace_unprivileged(
    const std::vector<std::string>& arguments, const std::filesystem::path& directory) {
    if (geteuid() != 0) return run_retrace(arguments, directory);
    const std::string setpriv = find_on_path("setpriv");
    if (setpriv.empty()) return std::nullopt;
    TempDir folder;
    const auto binary = copy_reachable_binary(folder);
    std::vector<std::string> command = {std::string("--reuid=") + kNobody,
                                        std::string("--regid=") + kNobody, "--clear-groups",
                                        binary.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_process(setpriv, command, directory);
}

inline constexpr char kNoSetpriv[] =
    "running as root without setpriv (util-linux), so no test can run unprivileged";

}  // namespace retrace::testing
