// The window host: the demo in real time on the VGA grid, shown and played in an SDL window.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "host/frame_times.hpp"
#include "host/options.hpp"
#include "host/recording.hpp"
#include "host/retrace_pacer.hpp"
#include "host/scripted_keys.hpp"
#include "host/sdl_window.hpp"
#include "host/shot_writer.hpp"
#include "platform/machine_host.hpp"
#include "platform/program.hpp"

namespace retrace {

struct ScreenshotImage;

// Thrown from a retrace when the window is closed: the run ends there, exit code 0.
struct WindowClosed {};

class WindowHost : public MachineHost {
  public:
    WindowHost(const Options& options, SdlWindow& window);
    ~WindowHost() override;

    // Frame 0: the keys before the program starts, and the DOS screen if play starts at once.
    void start(VirtualPc& pc);
    void vertical_retrace(VirtualPc& pc, uint32_t frame) override;
    DosTime time_of_day() override;
    void console_output(char character) override;

    // After the program has ended: the machine runs on, showing the DOS screen with its
    // blinking cursor, until a key goes down. Throws WindowClosed when the window closes.
    void idle_until_key(VirtualPc& pc);

    ShotWriter& shots() { return shots_; }
    Recording& recording() { return recording_; }
    FrameTimes& frame_times() { return frame_times_; }

  private:
    void show(VirtualPc& pc, uint32_t frame);
    // Handles the desktop's events; returns whether a key went down for the program.
    bool take_input(bool real_time);
    void save_frame_on_screen();

    std::optional<DosTime> pinned_time_;
    ScriptedKeys keys_;
    ShotWriter shots_;
    std::filesystem::path screenshot_dir_;
    Recording recording_;
    FrameTimes frame_times_;
    SdlWindow& window_;
    RetracePacer pacer_;
    uint32_t first_real_time_frame_;
    bool program_ended_ = false;
    std::vector<uint8_t> typed_codes_;
    std::unique_ptr<IndexedFrame> frame_;
    std::unique_ptr<ScreenshotImage> screenshot_;
};

// Plays `entry` in a window as the options say; returns the process exit code.
int run_in_window(const Options& options, ProgramEntry entry);

}  // namespace retrace
