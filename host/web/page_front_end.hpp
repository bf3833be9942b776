// The page as the router's device: the VGA grid by animation frames, the canvas, the page's keys.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/core/page_pacing.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/front_end_device.hpp"
#include "host/study/front_end_router.hpp"
#include "host/window/sharp_scaler.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// What the page's URL asks of its play.
struct PagePlay {
    uint32_t first_paced_frame = 1;   // retraces before it run on the virtual clock, unseen
    std::optional<uint32_t> stop_at;  // run unseen to this frame, then hold it on screen
    bool study = false;               // start studying, paused on the first frame shown
};

// The page keeps the DOS screen, its cursor blinking, for as long as it is open.
RouterPlay page_play(const PagePlay& play, const DemoProgram* demo);

class PageDevice : public FrontEndDevice {
  public:
    PageDevice();

    void present(const IndexedFrame& picture, uint32_t frame, const StudyView& view,
                 bool paced) override;
    void redraw(const StudyView& view) override;
    bool behind(uint32_t frame) const override { return frame < run_to_; }
    void resumed() override;
    DeviceEvents poll(std::vector<DesktopKey>& keys) override;
    void wait_for_events() override;
    PointerState pointer() const override;
    void save_palette(const DacEntries& palette, uint32_t frame) override;
    bool record_clip(ClipRange clip, const RunSettings& repeat) override;
    ApngDeflate clip_deflate() const override;
    std::string save_clip(std::span<const uint8_t> apng, ClipRange clip) override;
    void follow(const RunSoFar& run) override {
        run_ = &run;
        keys_changed_ = true;
    }
    void key_delivered(uint32_t frame, const DesktopKey& key) override;
    void set_title(const char* title) override;
    void run_ended(uint32_t frame) override;

  private:
    void draw(const StudyView& view);
    // The program's own RGBA canvas, scaled on the CPU, with the overlay over it.
    void draw_pixels(const StudyView& view, const ContentArea& area, int width, int height);
    // The indexed picture for the GPU to scale, when it differs from what the canvas shows.
    void draw_indexed(const ContentArea& area, bool whole);
    // Suspends until a retrace after `frame` is due on the grid; returns it.
    uint32_t wait_for_due(uint32_t frame);
    // The page's own requests: a resized canvas drawn again, the picture offered for download.
    void answer_requests();

    const IndexedFrame* picture_ = nullptr;  // the one on screen
    StudyView view_;                         // as it was drawn last
    PagePacing pacing_;
    uint32_t run_to_ = 0;
    uint32_t drawn_ = 0;
    uint32_t dropped_ = 0;
    bool ended_ = false;
    bool overlay_drawn_ = false;  // on the canvas now, over the margins too
    PixelColours colours_{};
    std::vector<uint32_t> native_;
    std::vector<uint32_t> canvas_;
    int canvas_width_ = 0;  // the canvas's size when drawn last
    int canvas_height_ = 0;
    int pixels_width_ = 0;  // the size canvas_ holds a picture of
    int pixels_height_ = 0;
    SharpScaler scaler_;
    bool gpu_ = false;
    // What the GPU was given last: the canvas shows it while the same picture comes again.
    std::vector<uint8_t> sent_indices_;
    PixelColours sent_colours_{};
    int sent_width_ = 0;
    int sent_height_ = 0;
    int tapped_width_ = 0;  // the content size and picture size the taps were planned for
    int tapped_height_ = 0;
    std::unique_ptr<FrameScaler> download_;
    const RunSoFar* run_ = nullptr;  // the run the page's links repeat
    bool keys_changed_ = false;      // since its timeline was last handed to the links
};

}  // namespace retrace
