// The page's host: the demo on the VGA grid in a canvas, keys from the page, the final screen.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/frame_scaler.hpp"
#include "host/key_schedule.hpp"
#include "host/page_pacing.hpp"
#include "host/scripted_keys.hpp"
#include "host/sharp_scaler.hpp"
#include "platform/machine_host.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

struct PageOptions {
    std::optional<DosTime> time;
    KeySchedule keys;
    uint32_t first_paced_frame = 1;   // retraces before it run on the virtual clock, unseen
    std::optional<uint32_t> stop_at;  // run unseen to this frame, then hold it on screen
};

class PageHost : public MachineHost {
  public:
    explicit PageHost(const PageOptions& options);

    // Frame 0: the DOS screen before the program starts.
    void start(VirtualPc& pc);
    void vertical_retrace(VirtualPc& pc, uint32_t frame) override;
    DosTime time_of_day() override;
    void console_output(char character) override;

    // After the program has ended: the machine runs on, the DOS screen and its cursor shown.
    [[noreturn]] void show_final_screen(VirtualPc& pc, int exit_code);

  private:
    void present(const VirtualPc& pc, uint32_t frame);
    void draw();
    // Suspends until a retrace after `frame` is due on the grid; returns it.
    uint32_t wait_for_due(uint32_t frame);
    [[noreturn]] void hold();
    void answer_requests();
    void take_typed_keys(KeyboardPort& port, uint32_t frame, bool deliver);
    void report(const VirtualPc& pc, uint32_t frame);

    std::optional<DosTime> pinned_time_;
    ScriptedKeys keys_;
    uint32_t first_paced_frame_;
    std::optional<uint32_t> stop_at_;
    PagePacing pacing_;
    uint32_t run_to_ = 0;
    uint32_t drawn_ = 0;
    uint32_t dropped_ = 0;
    bool ended_ = false;
    int exit_code_ = 0;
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
