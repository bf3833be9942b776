// The thumbnails' run: a fresh demo on the virtual clock to the frame asked for, scaled as the
// picture on screen is, into the slot used longest ago.
#include "host/study/scrub_thumbnails.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "host/core/frame_scaler.hpp"
#include "host/study/demo_program.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
namespace {

// Keeps frame `frame` of the run, scaled to `rgb`'s size; nothing is allocated in the run.
class ThumbnailOutput : public FrameOutput {
  public:
    ThumbnailOutput(uint32_t frame, int width, int height, std::span<uint8_t> rgb)
        : frame_(frame), scaler_(width, height), rgb_(rgb) {}

    void capture(const VirtualPc& pc, uint32_t frame) override {
        if (frame != frame_) return;
        scan_out(pc, *picture_);
        const std::span<const uint8_t> scaled = scaler_.scale(*picture_);
        std::copy(scaled.begin(), scaled.end(), rgb_.begin());
        made_ = true;
    }

    bool made() const { return made_; }

  private:
    uint32_t frame_;
    FrameScaler scaler_;
    std::span<uint8_t> rgb_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
    bool made_ = false;
};

}  // namespace

OverlayRect thumbnail_rect(const ScrubBar& bar, int x, int canvas_width) {
    const int s = bar.scale;
    const int width = kThumbnailDotsWide * s;
    const int height = kThumbnailDotsHigh * s;
    // Its outline, a dot wide around it, stays on the canvas too.
    return {.x = std::clamp(x - width / 2, s, std::max(canvas_width - width - s, s)),
            .y = std::max(bar.area.y - height - 2 * s, 0),
            .width = width,
            .height = height};
}

ScrubThumbnails::ScrubThumbnails(size_t kept) : kept_(kept) {}

const ScrubThumbnail* ScrubThumbnails::find(uint32_t frame, int width, int height) {
    for (Kept& one : kept_) {
        const ScrubThumbnail& shown = one.shown;
        if (shown.frame != frame || shown.width != width || shown.height != height) continue;
        one.used = ++uses_;
        return &one.shown;
    }
    return nullptr;
}

void ScrubThumbnails::forget_from(uint32_t frame) {
    for (Kept& one : kept_) {
        if (one.shown.frame < frame) continue;
        one.shown = {};
        one.used = 0;
    }
}

const ScrubThumbnail* ScrubThumbnails::make(RunSettings repeat, uint32_t frame, int width,
                                            int height) {
    if (kept_.empty() || frame == 0 || width <= 0 || height <= 0) return nullptr;
    Kept& slot = *std::min_element(kept_.begin(), kept_.end(),
                                   [](const Kept& a, const Kept& b) { return a.used < b.used; });
    slot.shown = {};
    // From frame 0, so that a run ending before `frame` (an Escape in its keys) is no failure.
    repeat.clip = {.first = 0, .last = frame};
    repeat.stats = false;
    repeat.keys_out = nullptr;
    repeat.console = false;
    slot.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    ThumbnailOutput output(frame, width, height, slot.rgb);
    const std::array<FrameOutput*, 1> outputs{&output};
    DemoProgram demo;
    run_headless(repeat, demo.entry(), outputs);
    if (!output.made()) return nullptr;
    slot.shown = {.rgb = slot.rgb, .frame = frame, .width = width, .height = height};
    slot.used = ++uses_;
    return &slot.shown;
}

}  // namespace retrace
