// The window front end: the demo in real time on the VGA grid, shown and played in SDL.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/study/study_overlay.hpp"
#include "host/study/study_session.hpp"
#include "host/window/frame_times.hpp"
#include "host/window/retrace_pacer.hpp"
#include "host/window/sdl_window.hpp"
#include "platform/program.hpp"

namespace retrace {

struct ScreenshotImage;

class WindowFrontEnd : public FrontEnd {
  public:
    WindowFrontEnd(const Options& options, SdlWindow& window);
    ~WindowFrontEnd() override;

    // Frame 0: the DOS screen, if play starts at once.
    void start(VirtualPc& pc) override;
    void retrace(VirtualPc& pc, uint32_t frame) override;
    // Throws RunClosed when the window closes.
    void take_input(uint32_t frame, std::vector<uint8_t>& codes) override;
    void run_ended() override;
    // After the end the DOS screen, with its blinking cursor, stays until a key goes down.
    bool keep_showing() override;
    void commit_files() override;
    void abandon_files() override;

  private:
    void show(VirtualPc& pc, uint32_t frame);
    // Study mode keeps `frame` on screen until its keys move on; the overlay follows them.
    void hold(uint32_t frame);
    void present_on_screen();
    void note_facts(const VirtualPc& pc, uint32_t frame);
    void answer_requests();
    // Handles the desktop's events; returns whether a key went down for the program.
    bool pump(bool real_time, std::vector<uint8_t>& codes);
    void save_frame_on_screen();
    void save_palette_on_screen();

    std::filesystem::path screenshot_dir_;
    FrameTimes frame_times_;
    SdlWindow& window_;
    RetracePacer pacer_;
    uint32_t first_real_time_frame_;
    bool exit_at_end_;
    bool program_ended_ = false;
    std::vector<uint8_t> dropped_codes_;
    std::unique_ptr<IndexedFrame> frame_;  // the frame on screen, kept for the next scan-out
    FrameScanner scanner_;
    std::unique_ptr<ScreenshotImage> screenshot_;
    StudySession study_;
    OverlayFacts facts_;
    uint32_t frame_on_screen_ = 0;
    bool started_ = false;
};

// Plays `entry` in a window as the options say, with `outputs`; returns the exit code.
int run_in_window(const Options& options, ProgramEntry entry,
                  std::span<FrameOutput* const> outputs = {});

}  // namespace retrace
