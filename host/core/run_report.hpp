// What every run leaves on the console at its end: the program's output, then --stats.
#pragma once

#include <cstdio>

#include "platform/virtual_pc.hpp"

namespace retrace {

// The program's text has no final line break; a terminal's prompt should not follow it.
inline void end_program_output(bool stdout_is_terminal) {
    if (stdout_is_terminal) std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline void print_stats(const VirtualPc& pc, int exit_code) {
    std::fprintf(stderr, "frames=%u polls=%llu exit=%d\n", pc.frames(),
                 static_cast<unsigned long long>(pc.keyboard().reads()), exit_code);
}

}  // namespace retrace
