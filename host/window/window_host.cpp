// Real-time play in the window: pacing, presenting, desktop keys, the unseen lead-in, the end.
#include "host/window/window_host.hpp"

#include <unistd.h>
#include <cstdio>
#include <optional>
#include <utility>

#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "host/core/shown_value.hpp"
#include "host/output/interruption.hpp"
#include "host/output/keys_out_file.hpp"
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
      screenshot_(std::make_unique<ScreenshotImage>()),
      study_(options.study) {
    dropped_codes_.reserve(64);
    // Studying a later scene starts paused on its first frame.
    if (options.study) study_.controller().settle_at(first_real_time_frame_);
    window_.set_host_key_filter([this](HidUsage key, bool shift, bool repeat) {
        if (repeat && key == kHidF9) return true;
        return study_.controller().key_down(key, shift, frame_on_screen_);
    });
}

WindowFrontEnd::~WindowFrontEnd() = default;

void WindowFrontEnd::start(VirtualPc& pc) {
    // A seek starts the machine again; its DOS screen is not shown again.
    if (std::exchange(started_, true)) return;
    if (first_real_time_frame_ == 1) {
        scanner_.scan(pc, *frame_);
        window_.present(*frame_, true);
    }
}

void WindowFrontEnd::show(VirtualPc& pc, uint32_t frame) {
    sleep_until(pacer_.deadline(monotonic_now()));
    const Nanoseconds retrace = monotonic_now();
    scanner_.scan(pc, *frame_);
    note_facts(pc, frame);
    const WrittenArea updated =
        window_.present(*frame_, pacer_.presents_every_frame(),
                        study_.controller().overlay_shown() ? &facts_ : nullptr);
    const Nanoseconds presented = updated.empty() ? 0 : monotonic_now();
    if (!updated.empty()) pacer_.presented(presented);
    if (!program_ended_) frame_times_.record(frame, retrace, presented, updated);
}

void WindowFrontEnd::note_facts(const VirtualPc& pc, uint32_t frame) {
    frame_on_screen_ = frame;
    study_.note_frame(facts_, pc, frame);
}

void WindowFrontEnd::present_on_screen() {
    study_.note_controls(facts_, window_.pointed_swatch());
    window_.present(*frame_, true, study_.controller().overlay_shown() ? &facts_ : nullptr);
}

void WindowFrontEnd::hold(uint32_t frame) {
    while (study_.holding(frame)) {
        dropped_codes_.clear();
        const WindowInput input = window_.pump(dropped_codes_);
        if (input.quit) throw RunClosed{};
        for (int shot = 0; shot < input.screenshots; ++shot)
            save_frame_on_screen();
        answer_requests();
        if (input.host_key || input.pointer_moved || input.window_changed) present_on_screen();
        if (study_.holding(frame)) window_.wait_for_event(10);
    }
}

void WindowFrontEnd::answer_requests() {
    if (study_.controller().take_palette_request()) save_palette_on_screen();
}

void WindowFrontEnd::retrace(VirtualPc& pc, uint32_t frame) {
    if (!study_.seen(pc, frame)) return;
    if (program_ended_ || frame >= first_real_time_frame_) show(pc, frame);
    hold(frame);
    study_.leave(frame);
}

bool WindowFrontEnd::pump(bool real_time, std::vector<uint8_t>& codes) {
    const WindowInput input = window_.pump(codes);
    if (input.quit) throw RunClosed{};
    for (int shot = 0; real_time && shot < input.screenshots; ++shot)
        save_frame_on_screen();
    answer_requests();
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
        std::fprintf(stderr, "retrace: saved %s\n", printable_text(path.string()).c_str());
    } catch (const HostError& error) {
        print_host_message(error.message);
    }
}

void WindowFrontEnd::save_palette_on_screen() {
    try {
        const auto path = save_palette(frame_->palette, frame_on_screen_, screenshot_dir_);
        std::fprintf(stderr, "retrace: saved %s\n", printable_text(path.string()).c_str());
    } catch (const HostError& error) {
        print_host_message(error.message);
    }
}

void WindowFrontEnd::commit_files() {
    frame_times_.commit();
}

void WindowFrontEnd::abandon_files() {
    frame_times_.abandon();
}

void WindowFrontEnd::run_ended() {
    study_.ended();
    frame_times_.write();
}

bool WindowFrontEnd::keep_showing() {
    // A study goes on after the end: the run can still be stepped back into.
    if (study_.controller().studying()) {
        program_ended_ = true;
        return true;
    }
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
    std::optional<KeysOutFile> keys_out;
    RunSettings settings = run_settings(options, isatty(STDOUT_FILENO) != 0);
    try {
        if (!options.keys_out_file.empty()) {
            keys_out.emplace(options.keys_out_file);
            settings.keys_out = &*keys_out;
        }
        window = std::make_unique<SdlWindow>(
            WindowSettings{.scale = options.scale,
                           .fullscreen = options.fullscreen,
                           .vsync = options.refresh == RefreshPacing::kDisplay});
        front_end = std::make_unique<WindowFrontEnd>(options, *window);
    } catch (const HostError& error) {
        return report_host_error(error);
    }
    return run_on_host(settings, *front_end, outputs, entry);
}

}  // namespace retrace
