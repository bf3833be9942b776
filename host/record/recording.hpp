// What --record adds to a host: every frame of the clip into a video or an animated PNG.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/record/frame_recorder.hpp"
#include "host/record/record_progress.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

class Recording : public FrameOutput {
  public:
    // The video --record asks for, of the frames --from and --to choose; none without --record.
    explicit Recording(const Options& options);
    // Starts ffmpeg; throws HostError before any frame runs.
    void open() override;
    bool active() const { return recorder_ && recorder_->is_open(); }
    uint32_t frames_written() const { return recorder_ ? recorder_->frames_written() : 0; }

    // Retrace `frame` begins: its picture goes into the video. Frame 0, the screen before the
    // program starts, is not part of the run unless the run has no other. Throws HostError when
    // ffmpeg fails, so that no partial video is left.
    void capture(const VirtualPc& pc, uint32_t frame) override;
    // The run is over: the bar goes and the video is finished and checked. Throws HostError.
    void finish() override;
    // Every output is finished: the video is put in place. Throws HostError.
    void commit() override {
        if (recorder_) recorder_->commit();
    }
    // One line on stderr saying what was recorded where.
    void report() const override;
    // The run failed elsewhere: the bar is cleared for the message, the video dropped.
    void abandon() override;

  private:
    std::string path_;
    int width_;
    int height_;
    uint32_t total_;
    RecordRate rate_;
    std::unique_ptr<FrameRecorder> recorder_;
    std::optional<RecordProgress> progress_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
};

}  // namespace retrace
