// What every run leaves on the console at its end: the program's output, then --stats.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/core/host_error.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// The program's text is the run's result: a failed write of it fails the run. Throws HostError.
inline void check_program_output() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno != 0 ? errno : EIO;
        throw HostError{std::string("cannot write the program's output: ") + std::strerror(error)};
    }
}

// Checked before the run's files are put in place. A terminal is left for the end, after a
// progress bar on it is gone.
inline void flush_program_output(bool stdout_is_terminal) {
    if (!stdout_is_terminal) check_program_output();
}

// The program's text has no final line break; a terminal's prompt should not follow it.
inline void end_program_output(bool stdout_is_terminal) {
    if (stdout_is_terminal) std::fputc('\n', stdout);
    check_program_output();
}

// --stats' line: frames waited, reads of port 60h, the exit code.
inline std::string stats_line(const VirtualPc& pc, int exit_code) {
    char line[96];
    std::snprintf(line, sizeof line, "frames=%u polls=%llu exit=%d\n", pc.frames(),
                  static_cast<unsigned long long>(pc.keyboard().reads()), exit_code);
    return line;
}

}  // namespace retrace
