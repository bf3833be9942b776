// The page's recording: each picture of the clip scaled, held as long as the run holds it,
// and handed to the worker's encoder with its exact times.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/apng_writer.hpp"
#include "host/core/frame_scaler.hpp"
#include "host/core/host_run.hpp"
#include "host/record/repeat_filter.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

class PageRecording : public FrameOutput {
  public:
    // `frames`: how many retraces the clip has in a whole run, for the progress shown.
    explicit PageRecording(uint32_t frames);

    void open() override;
    // A picture that repeats the one before only lengthens it; a new one hands the one
    // before on, with its time and its hold.
    void capture(const VirtualPc& pc, uint32_t frame) override;
    // The last picture is handed on, held to the clip's end.
    void finish() override;

    uint32_t frames() const { return frames_; }
    bool finished() const { return finished_; }

  private:
    // The picture scanned out last becomes the one to hand on, first shown at retrace `start`.
    void keep(uint32_t start);
    // Hands it on, held until retrace `end` of the clip begins.
    void hand_on(uint32_t end);

    uint32_t total_;
    // At the animated PNG's size: small enough to encode much faster than the run plays.
    FrameScaler scaler_{kApngWidth, kApngHeight};
    RepeatFilter repeats_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
    std::vector<uint8_t> pending_;  // RGBX of the picture not yet handed on
    uint32_t pending_start_ = 0;    // its first retrace, counted from 0 at the clip's start
    bool has_pending_ = false;
    uint32_t frames_ = 0;  // retraces of the clip seen
    bool finished_ = false;
};

}  // namespace retrace
