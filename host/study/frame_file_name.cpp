// Frame numbers in file names, five digits wide so a folder sorts in the order of the run.
#include "host/study/frame_file_name.hpp"

#include <cstdio>

namespace retrace {

std::string frame_file_name(uint32_t frame, unsigned copy, std::string_view extension) {
    char name[40];
    if (copy <= 1) {
        std::snprintf(name, sizeof name, "retrace-f%05u", frame);
    } else {
        std::snprintf(name, sizeof name, "retrace-f%05u-%u", frame, copy);
    }
    return std::string(name).append(extension);
}

std::string clip_file_name(uint32_t first, uint32_t last, unsigned copy) {
    char name[48];
    if (copy <= 1) {
        std::snprintf(name, sizeof name, "retrace-f%05u-f%05u.apng", first, last);
    } else {
        std::snprintf(name, sizeof name, "retrace-f%05u-f%05u-%u.apng", first, last, copy);
    }
    return name;
}

}  // namespace retrace
