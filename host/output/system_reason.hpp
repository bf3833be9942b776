// The reason a system call failed, in words that name the limit when a limit was hit.
#pragma once

#include <string>

namespace retrace {

// strerror's text, except for the limits a user sets: "too many open files (limit 8)",
// "file size limit exceeded".
std::string system_reason(int error);

}  // namespace retrace
