// Scan-out of each retrace into the recorder, and the progress display around it.
#include "host/recording.hpp"

#include <unistd.h>

#include "host/host_error.hpp"

namespace retrace {

// Passes each retrace's picture to the video recorder and keeps the progress bar in step with it.
// Without a record file nothing is opened and the other calls do nothing.
void Recording::open(const Options& options) {
    if (options.record_file.empty()) return;
    recorder_.open(options.record_file, options.record_width, options.record_height);
    progress_.emplace(kFramesOfWholeRun, isatty(STDERR_FILENO) != 0);
}

void Recording::capture(const VirtualPc& pc, uint32_t frame) {
    if (frame == 0 || !active()) return;
    scan_out(pc, *picture_);
    try {
        recorder_.write_frame(*picture_);
    } catch (const HostError&) {
        // The bar is cleared before the error travels on.
        progress_->clear();
        throw;
    }
    progress_->frame_recorded(recorder_.frames_written());
}

void Recording::finish() {
    if (!active()) return;
    progress_->clear();
    recorder_.finish();
}

void Recording::report() const {
    if (progress_) progress_->finished(recorder_.frames_written(), recorder_.path());
}

void Recording::abandon() {
    // Set only after the recorder has opened, so a failed open leaves nothing to abandon here.
    if (!progress_) return;
    progress_->clear();
    recorder_.abandon();
}

}  // namespace retrace
