// Scan-out of each retrace into the recorder, and the progress display around it.
#include "host/record/recording.hpp"

#include <unistd.h>

#include "driver/scene_table.hpp"
#include "host/core/host_error.hpp"

namespace retrace {
namespace {

volatile std::sig_atomic_t interrupt_signal = 0;

void note_interrupt(int signal) {
    interrupt_signal = signal;
}

}  // namespace

Recording::Recording(std::string path, int width, int height)
    : path_(std::move(path)), width_(width), height_(height) {}

void Recording::open() {
    if (path_.empty()) return;
    recorder_.open(path_, width_, height_);
    progress_.emplace(kFramesOfWholeRun, isatty(STDERR_FILENO) != 0);
    interrupt_signal = 0;
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_interrupt_);
    sigaction(SIGTERM, &action, &previous_terminate_);
}

void Recording::restore_signals() {
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    sigaction(SIGTERM, &previous_terminate_, nullptr);
}

void Recording::capture(const VirtualPc& pc, uint32_t frame) {
    if (frame == 0 || !active()) return;
    if (interrupt_signal != 0) {
        progress_->clear();
        throw HostError{"recording '" + recorder_.path() + "' interrupted; no video was written",
                        128 + interrupt_signal};
    }
    scan_out(pc, *picture_);
    try {
        recorder_.write_frame(*picture_);
    } catch (const HostError&) {
        progress_->clear();
        throw;
    }
    progress_->frame_recorded(recorder_.frames_written());
}

void Recording::finish() {
    if (!active()) return;
    restore_signals();
    progress_->clear();
    recorder_.finish();
}

void Recording::report() const {
    if (progress_) progress_->finished(recorder_.frames_written(), recorder_.path());
}

void Recording::abandon() {
    if (!progress_) return;
    restore_signals();
    progress_->clear();
    recorder_.abandon();
}

}  // namespace retrace
