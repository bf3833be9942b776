// The window as the program sees it through the module: pictures scaled sharp at 4:3 into the
// surface it lends, and its events as keys, with F12 and Alt+Enter answered here.
#pragma once

#include <bitset>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/study/front_end_device.hpp"
#include "host/study/study_overlay.hpp"
#include "host/window/sharp_scaler.hpp"
#include "host/window/window_module.hpp"
#include "platform/dac.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

struct WindowSettings {
    int scale = 0;  // 0: the largest that fits the display
    bool fullscreen = false;
    bool vsync = false;
};

// What the desktop asked for since the last pump, besides its keys.
struct WindowInput {
    bool quit = false;
    int screenshots = 0;  // F12 presses, each one file
    bool pointer_moved = false;
    std::optional<CanvasPoint> pressed_at;  // the left button went down there
    std::optional<CanvasPoint> dragged_to;  // its last point while down, or where it came up
    bool window_changed = false;            // shown, resized or uncovered: draw it again
};

// The DAC as pixels of `surface`, by the same 6-to-8-bit rule as the shots and the video.
PixelColours window_colours(const RetraceSurface& surface, const DacEntries& palette);

class WindowScreen {
  public:
    // Throws HostError when the device cannot open a window (no display, no video driver).
    WindowScreen(const RetraceWindowDevice& device, const WindowSettings& settings);
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // Draws the frame and presents it; returns the window pixels it updated. Unless
    // `always`, a frame equal to the one on screen is not drawn again (the window keeps it)
    // until the window needs a redraw: empty then. With `overlay`, study mode's facts are
    // drawn over the scaled picture, and before them, with `screen`, the view study mode shows.
    WrittenArea present(const IndexedFrame& frame, bool always,
                        const OverlayFacts* overlay = nullptr, const StudyScreen* screen = nullptr);
    // Handles the pending desktop events. Keys are appended to `keys` in order; Alt+Enter
    // (fullscreen) and F12 are the window's own and never handed on.
    WindowInput pump(std::vector<DesktopKey>& keys);
    int display_hertz() const { return device_.display_hertz(window_); }
    void set_title(const char* title) { device_.set_title(window_, title); }
    // Waits up to `milliseconds` for a desktop event.
    void wait_for_event(int milliseconds) { device_.wait_for_event(window_, milliseconds); }
    // The mouse pointer on the surface drawn last.
    PointerState pointer() const {
        return {pointer_x_, pointer_y_, width_, height_, pointer_held_};
    }

  private:
    void handle_key(const RetraceWindowEvent& event, WindowInput& input,
                    std::vector<DesktopKey>& keys);
    const PixelColours& colours_for(const RetraceSurface& surface, const DacEntries& palette);

    const RetraceWindowDevice& device_;
    // Where the window's size and fullscreen are kept for the next run; empty: nowhere.
    std::filesystem::path state_path_;
    RetraceWindow* window_ = nullptr;
    SharpScaler scaler_;
    // The DAC as pixels of the surface, mapped again only when the DAC or the layout changes.
    DacEntries mapped_palette_{};
    RetraceSurface mapped_layout_{};
    PixelColours mapped_colours_{};
    bool fullscreen_ = false;
    bool needs_redraw_ = true;
    std::bitset<kKeyUsages> held_by_window_;  // F12 and Alt+Enter, their repeats and release
    int pointer_x_ = -1;
    int pointer_y_ = -1;
    bool pointer_held_ = false;
    int width_ = 0;  // of the surface drawn last
    int height_ = 0;
};

}  // namespace retrace
