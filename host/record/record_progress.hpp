// The recording's progress on stderr: a bar redrawn in place on a terminal, a last line always.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace retrace {

// "[#####-----] frame 1234 of 4558  27%  312 fps  0:10 left" for `frames` done in `seconds`.
std::string progress_line(uint32_t frames, uint32_t total, double seconds);

class RecordProgress {
  public:
    // Draws the bar only when `terminal`; otherwise stays silent until `finished`.
    RecordProgress(uint32_t total, bool terminal);

    void frame_recorded(uint32_t frames);
    // Takes the bar off the terminal's line, so that a message can follow.
    void clear();
    // "retrace: recorded N frames to FILE", on a line of its own.
    void finished(uint32_t frames, const std::string& path) const;

  private:
    using Clock = std::chrono::steady_clock;

    uint32_t total_;
    bool terminal_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_draw_{};
};

}  // namespace retrace
