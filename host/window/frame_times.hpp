// --frame-times: when each real-time retrace began and when its frame reached the window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/window/real_time_clock.hpp"

namespace retrace {

class FrameTimes {
  public:
    // Opens the file now, so that a bad path fails before any frame runs; empty: no log.
    explicit FrameTimes(const std::string& path);
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    // `presented` is 0 for a frame that equalled the one on screen and was not drawn again.
    void record(uint32_t frame, Nanoseconds retrace, Nanoseconds presented);
    // One line per retrace: frame, retrace and present in ms since the first real-time
    // retrace ("-" for a frame not drawn again). Written once, at the end.
    void write();

  private:
    struct Entry {
        uint32_t frame;
        Nanoseconds retrace;
        Nanoseconds presented;
    };
    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<Entry> entries_;
};

}  // namespace retrace
