// Real-time play in the window: pacing, presenting, desktop keys, screenshots, the frame times.
#include "host/window/window_host.hpp"

#include <unistd.h>
#include <cstdio>
#include <optional>

#include "driver/scene_table.hpp"
#include "host/core/shown_value.hpp"
#include "host/output/interruption.hpp"
#include "host/output/keys_out_file.hpp"
#include "host/shots/png_encoder.hpp"
#include "host/shots/screenshot.hpp"
#include "host/shots/screenshot_folder.hpp"

namespace retrace {

// The window must already be open, since the pacer asks it for the display's rate here, and it
// must outlive this object, which keeps only a reference to it.
WindowDevice::WindowDevice(const Options& options, WindowScreen& window)
    : screenshot_dir_(screenshot_directory(options.shot_dir, user_environment())),
      frame_times_(options.frame_times_file),
      window_(window),
      pacer_(options.refresh, window.display_hertz()),
      screenshot_(std::make_unique<ScreenshotImage>()) {}

// Defined here because the header only forward-declares ScreenshotImage, and unique_ptr needs the
// complete type to delete it.
WindowDevice::~WindowDevice() = default;

void WindowDevice::present(const IndexedFrame& picture, uint32_t frame, const StudyView& view,
                           bool paced) {
    // The wait comes before the clock is read, so the retrace time recorded for a paced frame is
    // when the sleep ended, not the deadline itself.
    if (paced) sleep_until(pacer_.deadline(monotonic_now()));
    const Nanoseconds retrace = monotonic_now();
    // Only the address is kept: redraw() and screenshots read through it later, so the caller's
    // frame must stay alive until another one is presented.
    picture_ = &picture;
    picture_frame_ = frame;
    const WrittenArea updated = window_.present(picture, !paced || pacer_.presents_every_frame(),
                                                view.overlay, view.screen);
    // A frame that wrote no pixels is recorded with a presented time of 0, and the pacer is not
    // told of it.
    const Nanoseconds presented = updated.empty() ? 0 : monotonic_now();
    if (!updated.empty()) pacer_.presented(presented);
    // Frame 0, the DOS screen before the program starts, is no retrace.
    if (!ended_ && frame > 0) frame_times_.record(frame, retrace, presented, updated);
}

// Shows the last picture again with a new overlay, without touching the pacer, the frame times or
// the frame number. Does nothing before the first present().
void WindowDevice::redraw(const StudyView& view) {
    if (picture_) window_.present(*picture_, true, view.overlay, view.screen);
}

DeviceEvents WindowDevice::poll(std::vector<DesktopKey>& keys) {
    const WindowInput input = window_.pump(keys);
    // Screenshot requests are served here and not passed on. A count of 2 saves the same picture
    // under the same frame number twice.
    for (int shot = 0; shot < input.screenshots; ++shot)
        save_picture_on_screen();
    return {.quit = input.quit,
            .pointer_moved = input.pointer_moved,
            .pressed_at = input.pressed_at,
            .dragged_to = input.dragged_to,
            .needs_redraw = input.window_changed};
}

void WindowDevice::wait_for_events() {
    window_.wait_for_event(10);
}

PointerState WindowDevice::pointer() const {
    return window_.pointer();
}

void WindowDevice::set_title(const char* title) {
    window_.set_title(title);
}

void WindowDevice::save_picture_on_screen() {
    // Before the first frame is shown there is nothing to save.
    if (!picture_) return;
    // A screenshot that cannot be written is the user's to fix; the demo plays on.
    try {
        const auto path = save_screenshot(*picture_, picture_frame_, *screenshot_, screenshot_dir_);
        std::fprintf(stderr, "retrace: saved %s\n", printable_text(path.string()).c_str());
    } catch (const HostError& error) {
        print_host_message(error.message);
    }
}

void WindowDevice::save_palette(const DacEntries& palette, uint32_t frame) {
    try {
        // The qualifier is needed: inside the class, the plain name finds this two-parameter
        // member and hides the namespace's function.
        const auto path = retrace::save_palette(palette, frame, screenshot_dir_);
        std::fprintf(stderr, "retrace: saved %s\n", printable_text(path.string()).c_str());
    } catch (const HostError& error) {
        print_host_message(error.message);
    }
}

ApngDeflate WindowDevice::clip_deflate() const {
    return zlib_deflate_into;
}

std::string WindowDevice::save_clip(std::span<const uint8_t> apng, ClipRange clip) {
    try {
        const auto path = retrace::save_clip(apng, clip.first, clip.last, screenshot_dir_);
        std::fprintf(stderr, "retrace: saved %s\n", printable_text(path.string()).c_str());
        // The caller gets the file name without its folder; an empty string tells it that saving
        // failed.
        return path.filename().string();
    } catch (const HostError& error) {
        print_host_message(error.message);
        return {};
    }
}

void WindowDevice::run_ended(uint32_t) {
    // Pictures presented from now on are still shown, but add nothing to the frame times written
    // here.
    ended_ = true;
    frame_times_.write();
}

RouterPlay window_play(const Options& options, const DemoProgram* demo) {
    // Without a frame to start at, showing begins at frame 1, the first after the DOS screen.
    return {.first_shown_frame = first_frame_of(options.start_at).value_or(1),
            .stop_at = std::nullopt,
            .study = options.study,
            .after_the_end = options.exit_at_end ? AfterTheEnd::kClose : AfterTheEnd::kUntilKey,
            .demo = demo};
}

int run_in_window(const RetraceWindowDevice& window_device, const Options& options,
                  ProgramEntry entry, std::span<FrameOutput* const> outputs,
                  const DemoProgram* demo) {
    // The window's own files (frame times, screenshots) are removed on a signal as well.
    const EndCleanlyOnSignals signals;
    // Declared before the device so that it is destroyed after it, as the device refers to it.
    // Both live outside the try block because the run below needs them.
    std::unique_ptr<WindowScreen> window;
    std::unique_ptr<WindowDevice> device;
    std::optional<KeysOutFile> keys_out;
    RunSettings settings = run_settings(options, isatty(STDOUT_FILENO) != 0);
    try {
        if (!options.keys_out_file.empty()) {
            keys_out.emplace(options.keys_out_file);
            // Points into the local optional, which must therefore stay in place until
            // run_on_host() returns.
            settings.keys_out = &*keys_out;
        }
        window = std::make_unique<WindowScreen>(
            window_device, WindowSettings{.scale = options.scale,
                                          .fullscreen = options.fullscreen,
                                          .vsync = options.refresh == RefreshPacing::kDisplay});
        device = std::make_unique<WindowDevice>(options, *window);
    } catch (const HostError& error) {
        // Only the setup is covered: a HostError from the keys file ends the run before a window
        // opens, while one thrown by the run itself would not be caught here.
        return report_host_error(error);
    }
    FrontEndRouter router(window_play(options, demo), *device);
    return run_on_host(settings, router, outputs, entry);
}

}  // namespace retrace
