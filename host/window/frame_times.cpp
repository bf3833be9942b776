// Keeping the retrace times in memory during the run and writing them out at its end.
#include "host/window/frame_times.hpp"

#include <cerrno>
#include <cstring>

#include "host/core/host_error.hpp"

namespace retrace {
namespace {

// A whole run is 4,558 retraces: room for it without growing during play.
constexpr size_t kReservedEntries = 8192;

double milliseconds_between(Nanoseconds from, Nanoseconds to) {
    return static_cast<double>(to - from) / 1e6;
}

}  // namespace

FrameTimes::FrameTimes(const std::string& path) : path_(path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw HostError{"cannot write '" + path + "': " + std::strerror(errno)};
    entries_.reserve(kReservedEntries);
}

FrameTimes::~FrameTimes() {
    if (file_) std::fclose(file_);
}

void FrameTimes::record(uint32_t frame, Nanoseconds retrace, Nanoseconds presented) {
    if (file_) entries_.push_back({frame, retrace, presented});
}

void FrameTimes::write() {
    if (!file_ || entries_.empty()) return;
    const Nanoseconds origin = entries_.front().retrace;
    std::fprintf(file_, "# frame retrace_ms presented_ms\n");
    for (const Entry& entry : entries_) {
        std::fprintf(file_, "%u %.3f ", entry.frame, milliseconds_between(origin, entry.retrace));
        if (entry.presented == 0) {
            std::fprintf(file_, "-\n");
        } else {
            std::fprintf(file_, "%.3f\n", milliseconds_between(origin, entry.presented));
        }
    }
    entries_.clear();
    if (std::fflush(file_) != 0) {
        std::fprintf(stderr, "retrace: cannot write '%s': %s\n", path_.c_str(),
                     std::strerror(errno));
    }
}

}  // namespace retrace
