// Desktop fullscreen and back, with a window manager or without one.
#pragma once

#include "host/window/screen_fit.hpp"

struct SDL_Window;

namespace retrace {

// SDL asks the window manager for fullscreen. Under X without a manager nobody answers: the
// window keeps its size while SDL draws for the whole display, and stays wrong after the way
// back. There the window is made borderless and laid over the display instead, which X grants
// directly.
class FullscreenSwitch {
  public:
    // `window` is windowed now, of the size it should return to.
    explicit FullscreenSwitch(SDL_Window* window);

    void set(bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // The size the window has, or returns to, when not fullscreen.
    ScreenRect windowed() const;

  private:
    SDL_Window* window_;
    bool by_window_manager_;
    bool fullscreen_ = false;
    ScreenRect windowed_;
};

}  // namespace retrace
