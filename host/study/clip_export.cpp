// The clip's run: a fresh demo on the virtual clock, its frames scaled into the writer in memory.
#include "host/study/clip_export.hpp"

#include <array>
#include <memory>

#include "host/core/frame_scaler.hpp"
#include "host/core/host_error.hpp"
#include "host/study/demo_program.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
namespace {

// Makes a clip by running the demo again and building an animated PNG in memory from the frames
// captured. export_clip adjusts the run's settings, gives run_headless a ClipOutput as its sole
// output, and afterwards asks that output whether the clip is whole. For a captured frame,
// ClipOutput scans out the picture, scales it, adds it to the writer over bytes_ and reports
// progress. The bytes are taken only once finish has found the full count of frames.
class ClipOutput : public FrameOutput {
  public:
    ClipOutput(ClipRange clip, ApngDeflate deflate, ClipProgress& progress)
        : clip_(clip),
          scaler_(kApngWidth, kApngHeight),
          writer_(kApngWidth, kApngHeight, deflate, bytes_),
          progress_(progress) {}

    void open() override { writer_.begin(); }

    void capture(const VirtualPc& pc, uint32_t /*frame*/) override {
        scan_out(pc, *picture_);
        try {
            writer_.add_frame(scaler_.scale(*picture_));
        } catch (const ApngFailure& failure) {
            // The writer's failure becomes a HostError, the type other frame outputs throw.
            throw HostError{failure.what};
        }
        progress_.clip_frame(writer_.frames(), clip_.last - clip_.first + 1);
    }

    void finish() override {
        try {
            writer_.end();
        } catch (const ApngFailure& failure) {
            throw HostError{failure.what};
        }
        // Both ends count, so frames 10 to 12 make 3. The flag stays false when finish is not
        // reached or writer_.end fails.
        finished_ = writer_.frames() == clip_.last - clip_.first + 1;
    }

    bool finished() const { return finished_; }
    uint32_t frames() const { return writer_.frames(); }
    std::vector<uint8_t> take_bytes() { return bytes_.take(); }

  private:
    ClipRange clip_;
    FrameScaler scaler_;
    ApngBytes bytes_;
    // Built on bytes_, so it must stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    ApngWriter writer_;
    ClipProgress& progress_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
    bool finished_ = false;
};

}  // namespace

ExportedClip export_clip(RunSettings repeat, ClipRange clip, ApngDeflate deflate,
                         ClipProgress& progress) {
    // `repeat` is passed by value, so these changes do not reach the caller's settings.
    repeat.clip = clip;
    repeat.stats = false;
    repeat.keys_out = nullptr;
    repeat.console = false;
    auto output = std::make_unique<ClipOutput>(clip, deflate, progress);
    const std::array<FrameOutput*, 1> outputs{output.get()};
    DemoProgram demo;
    // The run's own failures are told by run_headless in one line; its frames say the rest.
    run_headless(repeat, demo.entry(), outputs);
    if (!output->finished()) {
        return {.apng = {},
                .failure = "the clip's run gave " + std::to_string(output->frames()) + " of its " +
                           std::to_string(clip.last - clip.first + 1) + " frames"};
    }
    return {.apng = output->take_bytes(), .failure = {}};
}

}  // namespace retrace
