// Scan-out of each retrace into the recorder, and the progress display around it.
#include "host/record/recording.hpp"

#include <unistd.h>

#include "host/core/apng_writer.hpp"
#include "host/core/host_error.hpp"
#include "host/record/apng_recorder.hpp"
#include "host/record/video_recorder.hpp"

namespace retrace {

Recording::Recording(const Options& options)
    : path_(options.record_file),
      width_(options.record_width),
      height_(options.record_height),
      total_(options.clip.frames_of_whole_run()),
      rate_(options.record_rate) {}

void Recording::open() {
    if (path_.empty()) return;
    const bool animated_png = record_format_of(path_) == RecordFormat::kApng;
    if (animated_png) {
        recorder_ = std::make_unique<ApngRecorder>();
    } else {
        recorder_ = std::make_unique<VideoRecorder>(rate_);
    }
    // A picture for chats and pages is small; a video is made for a full screen.
    const int width = width_ != 0 ? width_ : animated_png ? kApngWidth : 1600;
    const int height = height_ != 0 ? height_ : animated_png ? kApngHeight : 1200;
    recorder_->open(path_, width, height);
    progress_.emplace(total_, isatty(STDERR_FILENO) != 0);
}

void Recording::capture(const VirtualPc& pc, uint32_t frame) {
    if (!active()) return;
    scan_out(pc, *picture_);
    if (frame == 0) return;
    try {
        recorder_->write_frame(*picture_);
    } catch (const HostError&) {
        progress_->clear();
        throw;
    }
    progress_->frame_recorded(recorder_->frames_written());
}

void Recording::finish() {
    if (!active()) return;
    // A program that ends before its first retrace (Escape held from the start) showed only
    // the screen before it: that one picture is the video.
    if (recorder_->frames_written() == 0) recorder_->write_frame(*picture_);
    progress_->clear();
    recorder_->finish();
}

void Recording::report() const {
    if (progress_) progress_->finished(recorder_->frames_written(), recorder_->path());
}

void Recording::abandon() {
    if (!progress_) return;
    // Finished already, the video waits for the others; the bar is gone.
    if (recorder_->is_finished()) {
        recorder_->abandon();
        return;
    }
    progress_->clear();
    recorder_->abandon();
}

}  // namespace retrace
