// Repeats dropped before conversion; the last picture kept for the closing frame.
#include "host/record/timed_yuv_stream.hpp"

namespace retrace {
namespace {

// A buffer is written again only after the pictures in all the others have passed: the
// queued ones, then enough to fill what the reader may still hold.
int buffers_for(int width, int height, size_t held_bytes, int queued) {
    const size_t frame_bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
    return 1 + queued + static_cast<int>((held_bytes + frame_bytes - 1) / frame_bytes);
}

}  // namespace

TimedYuvStream::TimedYuvStream(int width, int height, size_t held_bytes, int queued, uint32_t rate,
                               bool keep_repeats)
    : picture_(width, height, buffers_for(width, height, held_bytes, queued)),
      nut_(width, height, rate == 0 ? kVgaTicksPerFrame : 1, rate == 0 ? kVgaTicksPerSecond : rate),
      keep_repeats_(keep_repeats) {}

TimedFrame TimedYuvStream::timed(uint32_t index) {
    last_index_ = index;
    ++sent_;
    return {nut_.frame_header(index, last_picture_.size()), last_picture_};
}

std::optional<TimedFrame> TimedYuvStream::frame(uint32_t index, const IndexedFrame& frame) {
    if (!keep_repeats_ && repeats_.repeats(frame)) return std::nullopt;
    last_picture_ = picture_.convert(frame);
    return timed(index);
}

std::optional<TimedFrame> TimedYuvStream::closing(uint32_t frames) {
    if (sent_ == 0 || last_index_ + 1 >= frames) return std::nullopt;
    return timed(frames - 1);
}

}  // namespace retrace
