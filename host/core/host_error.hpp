// A failure of the host's own environment (a file, a display, ffmpeg), not of the program.
#pragma once

#include <string>

namespace retrace {

inline constexpr int kExitBadOptions = 2;
inline constexpr int kExitEnvironment = 1;

struct HostError {
    std::string message;
    int exit_code = kExitEnvironment;
};

}  // namespace retrace
