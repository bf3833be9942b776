// Real-time play in the window: pacing, presenting, desktop keys, the unseen lead-in, the end.
#include "host/window/window_host.hpp"

#include <unistd.h>
#include <cstdio>

#include "driver/scene_table.hpp"
#include "host/output/interruption.hpp"
#include "host/shots/screenshot.hpp"
#include "host/shots/screenshot_folder.hpp"

namespace retrace {

WindowFrontEnd::WindowFrontEnd(const Options& options, SdlWindow& window)
    : screenshot_dir_(screenshot_directory(options.shot_dir, user_environment())),
      frame_times_(options.frame_times_file),
      window_(window),
      pacer_(options.refresh, window.display_hertz()),
      first_real_time_frame_(first_frame_of(options.start_at).value_or(1)),
      exit_at_end_(options.exit_at_end),
      frame_(std::make_unique<IndexedFrame>()),
      screenshot_(std::make_unique<ScreenshotImage>()) {
    dropped_codes_.reserve(64);
}

WindowFrontEnd::~WindowFrontEnd() = default;

void WindowFrontEnd::start(VirtualPc& pc) {
    if (first_real_time_frame_ == 1) {
        scan_out(pc, *frame_);
        window_.present(*frame_, true);
    }
}

void WindowFrontEnd::show(VirtualPc& pc, uint32_t frame) {
    sleep_until(pacer_.deadline(monotonic_now()));
    const Nanoseconds retrace = monotonic_now();
    scan_out(pc, *frame_);
    const bool drawn = window_.present(*frame_, pacer_.presents_every_frame());
    const Nanoseconds presented = drawn ? monotonic_now() : 0;
    if (drawn) pacer_.presented(presented);
    if (!program_ended_) frame_times_.record(frame, retrace, presented);
}

void WindowFrontEnd::retrace(VirtualPc& pc, uint32_t frame) {
    if (program_ended_ || frame >= first_real_time_frame_) show(pc, frame);
}

bool WindowFrontEnd::pump(bool real_time, std::vector<uint8_t>& codes) {
    const WindowInput input = window_.pump(codes);
    if (input.quit) throw RunClosed{};
    for (int shot = 0; real_time && shot < input.screenshots; ++shot)
        save_frame_on_screen();
    // Before play starts nothing is on screen to answer, so the keys typed then are dropped:
    // Escape cannot come before the scene that --start-at names.
    if (!real_time) codes.clear();
    return input.key_pressed && real_time;
}

void WindowFrontEnd::take_input(uint32_t frame, std::vector<uint8_t>& codes) {
    pump(frame >= first_real_time_frame_, codes);
}

void WindowFrontEnd::save_frame_on_screen() {
    // A screenshot that cannot be written is the user's to fix; the demo plays on.
    try {
        const auto path = save_screenshot(*frame_, *screenshot_, screenshot_dir_);
        std::fprintf(stderr, "retrace: saved %s\n", path.c_str());
    } catch (const HostError& error) {
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
    }
}

void WindowFrontEnd::run_ended() {
    frame_times_.write();
}

bool WindowFrontEnd::keep_showing() {
    if (exit_at_end_) return false;
    program_ended_ = true;
    dropped_codes_.clear();
    return !pump(true, dropped_codes_);
}

int run_in_window(const Options& options, ProgramEntry entry,
                  std::span<FrameOutput* const> outputs) {
    // The window's own files (frame times, screenshots) are removed on a signal as well.
    const EndCleanlyOnSignals signals;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<WindowFrontEnd> front_end;
    try {
        window = std::make_unique<SdlWindow>(
            WindowSettings{.scale = options.scale,
                           .fullscreen = options.fullscreen,
                           .vsync = options.refresh == RefreshPacing::kDisplay});
        front_end = std::make_unique<WindowFrontEnd>(options, *window);
    } catch (const HostError& error) {
        return report_host_error(error);
    }
    return run_on_host(run_settings(options, isatty(STDOUT_FILENO) != 0), *front_end, outputs,
                       entry);
}

}  // namespace retrace
