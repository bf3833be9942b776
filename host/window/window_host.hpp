// The window front end: the demo in real time on the VGA grid, shown and played in SDL.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/front_end_device.hpp"
#include "host/study/front_end_router.hpp"
#include "host/window/frame_times.hpp"
#include "host/window/retrace_pacer.hpp"
#include "host/window/window_module.hpp"
#include "host/window/window_screen.hpp"
#include "platform/program.hpp"

namespace retrace {

struct ScreenshotImage;

// The window as the router's device: its clock, its picture, its keys, F12 and the frame times.
class WindowDevice : public FrontEndDevice {
  public:
    WindowDevice(const Options& options, WindowScreen& window);
    ~WindowDevice() override;

    void present(const IndexedFrame& picture, uint32_t frame, const StudyView& view,
                 bool paced) override;
    void redraw(const StudyView& view) override;
    DeviceEvents poll(std::vector<DesktopKey>& keys) override;
    void wait_for_events() override;
    PointerState pointer() const override;
    void save_palette(const DacEntries& palette, uint32_t frame) override;
    ApngDeflate clip_deflate() const override;
    std::string save_clip(std::span<const uint8_t> apng, ClipRange clip) override;
    void set_title(const char* title) override;
    void run_ended(uint32_t frame) override;
    void commit_files() override { frame_times_.commit(); }
    void abandon_files() override { frame_times_.abandon(); }

  private:
    void save_picture_on_screen();

    std::filesystem::path screenshot_dir_;
    FrameTimes frame_times_;
    WindowScreen& window_;
    RetracePacer pacer_;
    const IndexedFrame* picture_ = nullptr;  // the one on screen
    uint32_t picture_frame_ = 0;             // its frame, which its screenshot is named after
    std::unique_ptr<ScreenshotImage> screenshot_;
    bool ended_ = false;
};

// What the window's run needs to know of the options.
RouterPlay window_play(const Options& options, const DemoProgram* demo);

// Plays `entry` in a window of `device` as the options say, with `outputs`; returns the exit
// code. With `demo`, the study overlay names the scene and step it stands at.
int run_in_window(const RetraceWindowDevice& device, const Options& options, ProgramEntry entry,
                  std::span<FrameOutput* const> outputs = {}, const DemoProgram* demo = nullptr);

}  // namespace retrace
