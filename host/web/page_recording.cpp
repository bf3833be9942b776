// Scan-out, the scale of the recordings, repeats folded and the clip's times, for the encoder.
#include "host/web/page_recording.hpp"

#include "host/core/clip_time.hpp"
#include "host/web/record_imports.hpp"

namespace retrace {
namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1000000;

}  // namespace

PageRecording::PageRecording(uint32_t frames)
    : total_(frames), pending_(static_cast<size_t>(kApngWidth) * kApngHeight * 4) {}

void PageRecording::open() {
    retrace_record_start(total_, kApngWidth, kApngHeight);
}

void PageRecording::capture(const VirtualPc& pc, uint32_t frame) {
    scan_out(pc, *picture_);
    // Frame 0, the screen before the program starts, is the clip only when no retrace follows.
    if (frame == 0) return;
    const uint32_t index = frames_++;
    if (repeats_.repeats(*picture_)) return;
    if (has_pending_) hand_on(index);
    keep(index);
}

void PageRecording::finish() {
    // Escape held from the start: the screen before the program is the one picture.
    if (frames_ == 0) keep(frames_++);
    hand_on(frames_);
    finished_ = true;
}

void PageRecording::keep(uint32_t start) {
    const std::span<const uint8_t> rgb = scaler_.scale(*picture_);
    for (size_t p = 0, q = 0; p < rgb.size(); p += 3, q += 4) {
        pending_[q] = rgb[p];
        pending_[q + 1] = rgb[p + 1];
        pending_[q + 2] = rgb[p + 2];
        pending_[q + 3] = 0xFF;
    }
    pending_start_ = start;
    has_pending_ = true;
}

void PageRecording::hand_on(uint32_t end) {
    const uint64_t start = clip_frame_start(pending_start_, kMicrosecondsPerSecond);
    const uint64_t stop = clip_frame_start(end, kMicrosecondsPerSecond);
    retrace_record_frame(pending_.data(), kApngWidth, kApngHeight, static_cast<double>(start),
                         static_cast<double>(stop - start), end);
    has_pending_ = false;
}

}  // namespace retrace
