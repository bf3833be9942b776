// Keeping the retrace times in memory during the run and writing them out at its end.
#include "host/window/frame_times.hpp"

#include <cstdio>

namespace retrace {
namespace {

// A whole run is 4,558 retraces: room for it without growing during play.
constexpr size_t kReservedEntries = 8192;

// The subtraction happens in integers, so a large monotonic clock reading loses no precision
// before the conversion to double.
double milliseconds_between(Nanoseconds from, Nanoseconds to) {
    return static_cast<double>(to - from) / 1e6;
}

}  // namespace

FrameTimes::FrameTimes(const std::string& path) {
    if (path.empty()) return;
    file_.emplace(path);
    entries_.reserve(kReservedEntries);
}

void FrameTimes::record(uint32_t frame, Nanoseconds retrace, Nanoseconds presented,
                        const WrittenArea& updated) {
    if (file_) entries_.push_back({frame, retrace, presented, updated});
}

// Setting the flag before the first write means that a call after a throw partway returns at once
// and can't append the log a second time. With an empty log the file is still finished, but has no
// header.
void FrameTimes::write() {
    if (!file_ || written_) return;
    written_ = true;
    if (!entries_.empty()) {
        file_->write("# frame retrace_ms presented_ms left top width height\n");
    }
    // The first recorded retrace is time zero: retraces at 5,000,000,000 and 5,014,268,123 ns
    // print as 0.000 and 14.268.
    const Nanoseconds origin = entries_.empty() ? 0 : entries_.front().retrace;
    for (const Entry& entry : entries_) {
        // The longest line these formats can give is about 100 characters, so `length` stays
        // inside the buffer and the view written below is whole.
        char line[128];
        int length = std::snprintf(line, sizeof line, "%u %.3f ", entry.frame,
                                   milliseconds_between(origin, entry.retrace));
        if (entry.presented == 0) {
            length +=
                std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "-\n");
        } else {
            const WrittenArea& area = entry.updated;
            length +=
                std::snprintf(line + length, sizeof line - static_cast<size_t>(length),
                              "%.3f %d %d %d %d\n", milliseconds_between(origin, entry.presented),
                              area.left, area.top, area.right - area.left, area.bottom - area.top);
        }
        file_->write(std::string_view(line, static_cast<size_t>(length)));
    }
    entries_.clear();
    file_->finish();
}

void FrameTimes::commit() {
    // Dropping the file afterwards turns later calls of record(), write() and commit() into
    // no-ops.
    if (file_) file_->commit();
    file_.reset();
}

}  // namespace retrace
