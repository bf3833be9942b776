// Reading a --keys file: only a file, a FIFO or a terminal, and only up to a bound.
#pragma once

#include <cstddef>
#include <string>

#include "host/core/key_schedule.hpp"

namespace retrace {

// A timeline holds a few codes a frame at most: a million lines (about 10 MB) is already
// hundreds of codes for every frame of the longest run, so a bigger file is not a timeline but
// a mistake (a device such as /dev/zero, a log), and is refused before it fills memory.
inline constexpr size_t kKeysFileLimit = 16u << 20;

// Adds the FRAME:CODE lines of the file at `path` to `keys`. On failure returns the message
// (naming the file) and adds nothing; empty on success.
std::string read_keys_file(const std::string& path, KeySchedule& keys);

}  // namespace retrace
