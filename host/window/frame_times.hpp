// --frame-times: when each real-time retrace began and when its frame reached the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/output/safe_file.hpp"
#include "host/window/real_time_clock.hpp"
#include "host/window/sharp_scaler.hpp"

namespace retrace {

class FrameTimes {
  public:
    // Creates the output now, so that a bad path fails before any frame runs; empty: no log.
    // Throws HostError.
    explicit FrameTimes(const std::string& path);

    // `presented` is 0 for a frame that equalled the one on screen and was not drawn again;
    // `updated` is the window area that present wrote.
    void record(uint32_t frame, Nanoseconds retrace, Nanoseconds presented,
                const WrittenArea& updated);
    // One line per retrace: frame, retrace and present in ms since the first real-time
    // retrace, then the updated area's left, top, width and height ("-" alone for a frame
    // not drawn again). Written once, at the end of a run that succeeded, replacing a file of
    // that name only when committed. Throws HostError.
    void write();
    // Puts the written times in place, with the run's other files. Throws HostError.
    void commit();
    void abandon() { file_.reset(); }

  private:
    struct Entry {
        uint32_t frame;
        Nanoseconds retrace;
        Nanoseconds presented;
        WrittenArea updated;
    };
    std::optional<SafeFile> file_;
    bool written_ = false;
    std::vector<Entry> entries_;
};

}  // namespace retrace
