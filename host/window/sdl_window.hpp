// The SDL2 window: presents scan-outs sharp at 4:3 and hands back the desktop's keys.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "host/core/scan_codes.hpp"
#include "host/study/front_end_device.hpp"
#include "host/study/study_overlay.hpp"
#include "host/window/sharp_scaler.hpp"
#include "platform/scan_out.hpp"

struct SDL_PixelFormat;
struct SDL_Window;
union SDL_Event;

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
    bool window_changed = false;  // shown, resized or uncovered: draw it again
};

// The DAC as pixels of `format`, by the same 6-to-8-bit rule as the shots and the video.
PixelColours window_colours(const SDL_PixelFormat& format, const DacEntries& palette);

class SdlWindow {
  public:
    // Throws HostError when SDL cannot open a window (no display, no video driver).
    explicit SdlWindow(const WindowSettings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Draws the frame and presents it; returns the window pixels it updated. Unless
    // `always`, a frame equal to the one on screen is not drawn again (the window keeps it)
    // until the window needs a redraw: empty then. With `overlay`, study mode's facts are
    // drawn over the scaled picture.
    WrittenArea present(const IndexedFrame& frame, bool always,
                        const OverlayFacts* overlay = nullptr);
    // Handles the pending desktop events. Keys are appended to `keys` in order; Alt+Enter
    // (fullscreen) and F12 are the window's own and never handed on.
    WindowInput pump(std::vector<DesktopKey>& keys);
    int display_hertz() const;
    void set_title(const char* title);
    // Waits up to `milliseconds` for a desktop event.
    void wait_for_event(int milliseconds);
    // The DAC entry whose overlay swatch is under the mouse pointer.
    std::optional<uint8_t> pointed_swatch() const;

  private:
    void handle_key(const SDL_Event& event, WindowInput& input, std::vector<DesktopKey>& keys);
    void toggle_fullscreen();
    const PixelColours& colours_for(const SDL_PixelFormat& format, const DacEntries& palette);
    SDL_Window* window_ = nullptr;
    SharpScaler scaler_;
    // The DAC as pixels of the surface, mapped again only when the DAC or the format changes.
    DacEntries mapped_palette_{};
    uint32_t mapped_format_ = 0;
    PixelColours mapped_colours_{};
    bool fullscreen_ = false;
    bool needs_redraw_ = true;
    std::bitset<kKeyUsages> held_by_window_;  // F12 and Alt+Enter, their repeats and release
    int pointer_x_ = -1;
    int pointer_y_ = -1;
};

}  // namespace retrace
