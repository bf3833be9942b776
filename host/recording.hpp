// What --record adds to a host: every frame of the run encoded into the video, with progress.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/options.hpp"
#include "host/record_progress.hpp"
#include "host/video_recorder.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

class Recording {
  public:
    // Starts ffmpeg when the options ask for a video; throws HostError before any frame runs.
    void open(const Options& options);
    bool active() const { return recorder_.is_open(); }

    // Retrace `frame` begins: its picture goes into the video. Frame 0, the screen before the
    // program starts, is not part of the run. Throws HostError when ffmpeg fails, so that no
    // partial video is left.
    void capture(const VirtualPc& pc, uint32_t frame);
    // The run is over: the bar goes and the video is put in place. Throws HostError.
    void finish();
    // One line on stderr saying what was recorded where.
    void report() const;
    // The run failed elsewhere: the bar is cleared for the message, the video dropped.
    void abandon();

  private:
    VideoRecorder recorder_;
    std::optional<RecordProgress> progress_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
};

}  // namespace retrace
