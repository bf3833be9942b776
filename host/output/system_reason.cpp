// Naming the resource limits behind EMFILE and EFBIG; every other error in the system's words.
#include "host/output/system_reason.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace retrace {

std::string system_reason(int error) {
    if (error == EMFILE) {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            return "too many open files (limit " + std::to_string(limit.rlim_cur) + ")";
        }
        return "too many open files";
    }
    if (error == ENFILE) return "too many open files in the system";
    if (error == EFBIG) return "file size limit exceeded";
    return std::strerror(error);
}

}  // namespace retrace
