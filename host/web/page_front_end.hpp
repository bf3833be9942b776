// The page's front end: the demo on the VGA grid in a canvas, keys from the page, the final screen.
#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/core/host_run.hpp"
#include "host/core/page_pacing.hpp"
#include "host/study/study_session.hpp"
#include "host/window/sharp_scaler.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

struct PagePlay {
    uint32_t first_paced_frame = 1;   // retraces before it run on the virtual clock, unseen
    std::optional<uint32_t> stop_at;  // run unseen to this frame, then hold it on screen
    bool study = false;               // start studying, paused on the first frame shown
};

class PageFrontEnd : public FrontEnd {
  public:
    explicit PageFrontEnd(const PagePlay& play);

    void start(VirtualPc& pc) override;
    void retrace(VirtualPc& pc, uint32_t frame) override;
    void take_input(uint32_t frame, std::vector<uint8_t>& codes) override;
    void run_ended() override;
    // The page keeps the DOS screen, its cursor blinking, for as long as it is open.
    bool keep_showing() override { return true; }

  private:
    bool paced(uint32_t frame) const { return ended_ || frame >= first_paced_frame_; }
    void present(const VirtualPc& pc, uint32_t frame);
    void draw();
    // Suspends until a retrace after `frame` is due on the grid; returns it.
    uint32_t wait_for_due(uint32_t frame);
    [[noreturn]] void hold_forever();
    // Keeps `frame` on screen, answering study keys, for as long as study mode holds it.
    void hold_for_study(uint32_t frame);
    // Reads the keys typed; study mode takes its own, the rest go to `codes` when given.
    // Returns whether study mode took any.
    bool read_keys(uint32_t frame, std::vector<uint8_t>* codes);
    void answer_requests();
    std::optional<uint8_t> pointed_entry() const;

    StudySession study_;
    OverlayFacts facts_;
    std::bitset<256> held_by_study_;  // keys whose repeats and release are study mode's
    uint32_t frame_on_screen_ = 0;
    bool seeing_ = true;  // false while a seek passes frames unseen
    bool started_ = false;
    bool overlay_drawn_ = false;  // on the canvas now, over the margins too
    uint32_t first_paced_frame_;
    std::optional<uint32_t> stop_at_;
    PagePacing pacing_;
    uint32_t run_to_ = 0;
    uint32_t last_frame_ = 0;
    uint32_t drawn_ = 0;
    uint32_t dropped_ = 0;
    bool ended_ = false;
    std::unique_ptr<IndexedFrame> frame_;
    PixelColours colours_{};
    std::vector<uint32_t> native_;
    std::vector<uint32_t> canvas_;
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    SharpScaler scaler_;
    std::unique_ptr<FrameScaler> picture_;
};

}  // namespace retrace
