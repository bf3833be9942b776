// Repeats dropped before conversion; the last picture kept for the closing frame.
#include "host/record/timed_yuv_stream.hpp"

namespace retrace {

TimedYuvStream::TimedYuvStream(int width, int height)
    : picture_(width, height), nut_(width, height, kVgaTicksPerFrame, kVgaTicksPerSecond) {}

TimedFrame TimedYuvStream::timed(uint32_t index) {
    last_index_ = index;
    ++sent_;
    return {nut_.frame_header(index, last_picture_.size()), last_picture_};
}

std::optional<TimedFrame> TimedYuvStream::frame(uint32_t index, const IndexedFrame& frame) {
    if (repeats_.repeats(frame)) return std::nullopt;
    last_picture_ = picture_.convert(frame);
    return timed(index);
}

std::optional<TimedFrame> TimedYuvStream::closing(uint32_t frames) {
    if (sent_ == 0 || last_index_ + 1 >= frames) return std::nullopt;
    return timed(frames - 1);
}

}  // namespace retrace
