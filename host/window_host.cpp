// Real-time play in the window: pacing, presenting, desktop keys, the unseen lead-in, the end.
#include "host/window_host.hpp"

#include <cstdio>

#include "host/host_error.hpp"
#include "host/output/interruption.hpp"
#include "host/run_report.hpp"
#include "host/scene_starts.hpp"
#include "host/screenshot.hpp"
#include "host/time_of_day.hpp"
#include "platform/ports.hpp"

namespace retrace {

// The window must be open already, because the pacer needs its display's rate. Without --start-at
// the first real-time frame is 1, so the whole program is shown.
WindowHost::WindowHost(const Options& options, SdlWindow& window)
    : pinned_time_(options.time),
      keys_(options.keys),
      shots_(options.shots, options.shot_dir),
      frame_times_(options.frame_times_file),
      window_(window),
      pacer_(options.refresh, window.display_hertz()),
      first_real_time_frame_(first_frame_of(options.start_at).value_or(1)),
      frame_(std::make_unique<IndexedFrame>()),
      screenshot_(std::make_unique<ScreenshotImage>()) {
    typed_codes_.reserve(64);
}

// It is defined here because the header only declares ScreenshotImage, and the unique_ptr needs
// the complete type to delete it.
WindowHost::~WindowHost() = default;

// Frame 0 has no retrace of its own, so its picture, shot and scripted keys are handled here,
// before the program runs. If play starts at a later frame, nothing is shown yet.
void WindowHost::start(VirtualPc& pc) {
    if (first_real_time_frame_ == 1) {
        scan_out(pc, *frame_);
        window_.present(*frame_, true);
    }
    shots_.capture(pc, 0);
    keys_.deliver_due(pc.keyboard(), 0);
}

// The sleep comes first, so the retrace time is taken at the deadline and the picture is scanned
// out as late as possible. A frame that was not drawn is recorded with 0 as its presenting time
// and is not reported to the pacer.
void WindowHost::show(VirtualPc& pc, uint32_t frame) {
    sleep_until(pacer_.deadline(monotonic_now()));
    const Nanoseconds retrace = monotonic_now();
    scan_out(pc, *frame_);
    const bool drawn = window_.present(*frame_, pacer_.presents_every_frame());
    const Nanoseconds presented = drawn ? monotonic_now() : 0;
    if (drawn) pacer_.presented(presented);
    // The frame times are written when the program ends, so the idle frames after it are left out.
    if (!program_ended_) frame_times_.record(frame, retrace, presented);
}

// In real time the typed codes stay in typed_codes_, and the caller must deliver or clear them.
// Closing the window leaves by exception, through the running program, up to run_in_window.
bool WindowHost::take_input(bool real_time) {
    const WindowInput input = window_.pump(typed_codes_);
    if (input.quit) throw WindowClosed{};
    for (int shot = 0; real_time && shot < input.screenshots; ++shot)
        save_frame_on_screen();
    // Before play starts nothing is on screen to answer, so the keys typed then are dropped:
    // Escape cannot come before the scene that --start-at names.
    if (!real_time) typed_codes_.clear();
    return input.key_pressed && real_time;
}

// What is saved is the picture show scanned out last, not a new scan of the machine.
void WindowHost::save_frame_on_screen() {
    // A screenshot that cannot be written is the user's to fix; the demo plays on.
    try {
        const auto path = save_screenshot(*frame_, *screenshot_, ".");
        std::fprintf(stderr, "retrace: saved %s\n", path.filename().c_str());
    } catch (const HostError& error) {
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
    }
}

// Shots and the recording also run during the unseen lead-in. If real time starts at frame 300,
// frames 1 to 299 are captured without sleeping or presenting. Scripted keys due at a frame reach
// the keyboard before typed ones.
void WindowHost::vertical_retrace(VirtualPc& pc, uint32_t frame) {
    if (program_ended_) {
        show(pc, frame);
        return;
    }
    const bool real_time = frame >= first_real_time_frame_;
    if (real_time) show(pc, frame);
    shots_.capture(pc, frame);
    recording_.capture(pc, frame);
    take_input(real_time);
    keys_.deliver_due(pc.keyboard(), frame);
    for (const uint8_t code : typed_codes_)
        pc.keyboard().deliver(code);
    typed_codes_.clear();
}

// Reading the status port lets the machine run until its frame count moves on. Each new frame
// calls vertical_retrace, whose sleep in show keeps this loop at the display's pace.
void WindowHost::idle_until_key(VirtualPc& pc) {
    program_ended_ = true;
    // The machine keeps counting retraces, so the cursor blinks as on the DOS prompt.
    while (!take_input(true)) {
        // No program is left to receive these codes, such as key releases, and they would
        // otherwise pile up.
        typed_codes_.clear();
        const uint32_t frame = pc.frames();
        while (pc.frames() == frame)
            pc.in(kInputStatus1);
    }
}

// The qualified name is needed: inside the class, the member would hide the free function.
DosTime WindowHost::time_of_day() {
    return retrace::time_of_day(pinned_time_);
}

void WindowHost::console_output(char character) {
    std::fputc(character, stdout);
}

int run_in_window(const Options& options, ProgramEntry entry) {
    // The host refers to the window, so it is declared after it and destroyed before it. Both
    // stand outside the try so that the handler can still reach the recording.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<WindowHost> host;
    const EndCleanlyOnSignals signals;
    try {
        window = std::make_unique<SdlWindow>(
            WindowSettings{.scale = options.scale,
                           .fullscreen = options.fullscreen,
                           .vsync = options.refresh == RefreshPacing::kDisplay});
        host = std::make_unique<WindowHost>(options, *window);
        host->shots().check_directory();
        host->recording().open(options);
        auto pc = std::make_unique<VirtualPc>(*host);
        pc->boot_to_prompt("retrace");
        int code = 0;
        bool ended = false;
        // Closing the window ends the run as the program's own end does: the video is kept.
        auto end_run = [&] {
            // Set first, so that closing the window while idling does not finish the recording and
            // write the times a second time.
            ended = true;
            host->recording().finish();
            host->frame_times().write();
            end_program_output();
            host->recording().report();
            if (options.stats) print_stats(*pc, code);
        };
        try {
            host->start(*pc);
            code = run_program(*pc, entry);
            end_run();
            if (!options.exit_at_end) host->idle_until_key(*pc);
        } catch (const WindowClosed&) {
            if (!ended) end_run();
        }
        return code;
    } catch (const HostError& error) {
        // The host is still null when opening the window was what failed.
        if (host) host->recording().abandon();
        // Console output is buffered in stdout; flushing it first keeps it ahead of the error
        // message.
        std::fflush(stdout);
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
        return error.exit_code;
    }
}

}  // namespace retrace
