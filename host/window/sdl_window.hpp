// The SDL2 window behind the module's C interface: a surface to draw into, and the desktop's
// events as USB usages.
#pragma once

#include "host/window/fullscreen_switch.hpp"
#include "host/window/window_module.hpp"
#include "host/window/window_placement.hpp"

struct SDL_Window;

namespace retrace {

class SdlWindow {
  public:
    // Null, with the reason in `error`, when SDL cannot open a window.
    static SdlWindow* open(const RetraceWindowSettings& settings, RetraceWindowError& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    int display_hertz() const;
    bool lock(RetraceSurface& surface);
    void present(const RetraceRect* rects, int count);
    bool next_event(RetraceWindowEvent& event);
    void wait_for_event(int milliseconds);
    void set_fullscreen(bool fullscreen);
    void set_title(const char* title);
    RetraceWindowPlacement placement() const;

  private:
    SdlWindow(SDL_Window* window, const WindowPlacement& placement);

    SDL_Window* window_;
    FullscreenSwitch fullscreen_;
    WindowPlacement placement_;  // as it opened
    uint32_t buttons_ = 0;       // the mouse buttons held, as the events so far tell
    bool locked_ = false;
};

// The window as the module exports it; the tests link it into their own process.
const RetraceWindowDevice* sdl_window_device();

}  // namespace retrace
