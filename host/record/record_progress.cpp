// Progress text and its pacing: the bar is redrawn a few times a second, not every frame.
#include "host/record/record_progress.hpp"

#include <algorithm>
#include <cstdio>

#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

// Turns a count of recorded frames into a status line redrawn in place on stderr. Each redraw
// feeds the elapsed time and frame count to a ring of samples, whose recent rate gives the time
// left. The closing message does not erase the bar, so clear() has to come first.
constexpr size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr double kSampleInterval = 0.25;
constexpr double kShortestSpan = 2.0;

std::string minutes_and_seconds(double seconds) {
    // Rounded before the split, so 59.6 s gives 1:00 and not 0:60.
    const auto whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progress_line(uint32_t frames, uint32_t total, double rate) {
    // The cap at 1.0 keeps `filled` within the bar; beyond it, the unsigned `kBarWidth - filled`
    // would wrap. At 1234 of 4558, 8 of 30 cells are filled.
    const double done = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(frames) / total);
    const auto filled = static_cast<size_t>(done * kBarWidth);
    std::string line(1, '[');
    line.append(filled, '#').append(kBarWidth - filled, '-').append(1, ']');
    const uint32_t left = total > frames ? total - frames : 0;
    char text[128];
    std::snprintf(text, sizeof text, " frame %u of %u %3d%% %4.0f fps %s left", frames, total,
                  static_cast<int>(done * 100), rate,
                  rate > 0 ? minutes_and_seconds(left / rate).c_str() : "-:--");
    return line.append(text);
}

double RecentRate::update(double seconds, uint32_t frames) {
    const size_t newest = (next_ + kSamples - 1) % kSamples;
    if (seconds - samples_[newest].seconds >= kSampleInterval) {
        samples_[next_] = {seconds, frames};
        next_ = (next_ + 1) % kSamples;
        count_ = std::min(count_ + 1, kSamples);
    }
    // `count_` slots back from `next_`: slot 0, the start, until the ring is full, then the slot
    // to be overwritten next.
    const Sample& oldest = samples_[(next_ + kSamples - count_) % kSamples];
    const double span = seconds - oldest.seconds;
    if (span < kShortestSpan) return 0;
    return (frames - oldest.frames) / span;
}

RecordProgress::RecordProgress(uint32_t total, bool terminal)
    : total_(total), terminal_(terminal) {}

void RecordProgress::frame_recorded(uint32_t frames) {
    if (!terminal_) return;
    const Clock::time_point now = Clock::now();
    // Skipped frames do not reach `rate_` either, so samples are taken only at redraws.
    if (drawn_ && now - last_draw_ < kRedrawInterval) return;
    const std::chrono::duration<double> elapsed = now - start_;
    const double rate = rate_.update(elapsed.count(), frames);
    std::fprintf(stderr, "\rrecording %s\033[K", progress_line(frames, total_, rate).c_str());
    drawn_ = true;
    last_draw_ = now;
}

void RecordProgress::clear() {
    // Writes nothing when no bar is drawn, which keeps escape codes out of redirected output.
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

void RecordProgress::finished(uint32_t frames, const std::string& path) const {
    std::fprintf(stderr, "retrace: recorded %u frames to %s\n", frames,
                 printable_text(path).c_str());
}

}  // namespace retrace
