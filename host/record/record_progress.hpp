// The recording's progress on stderr: a bar redrawn in place on a terminal, a last line always.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace retrace {

// "[#####-----] frame 1234 of 4558  27%  312 fps  0:10 left" for `frames` done, going at
// `rate` frames a second (0: not known yet).
std::string progress_line(uint32_t frames, uint32_t total, double rate);

// Frames a second over the last few seconds. The time left comes from it rather than from the
// average since the start, which a fast opening (holds cost little) keeps too high for long,
// so that the estimate kept climbing through a recording.
class RecentRate {
  public:
    // `frames` done `seconds` after the start; 0 until two seconds have passed.
    double update(double seconds, uint32_t frames);

  private:
    struct Sample {
        double seconds = 0;
        uint32_t frames = 0;
    };
    // A sample every quarter of a second: the rate is that of the last five seconds.
    static constexpr size_t kSamples = 20;
    std::array<Sample, kSamples> samples_{};
    size_t count_ = 1;  // the start, (0, 0)
    size_t next_ = 1;
};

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
    RecentRate rate_;
};

}  // namespace retrace
