// Fullscreen through the window manager where one does it, else by covering the display.
#include "host/window/fullscreen_switch.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace retrace {
namespace {

ScreenRect rect_of(SDL_Window* window) {
    ScreenRect rect;
    SDL_GetWindowPosition(window, &rect.x, &rect.y);
    SDL_GetWindowSize(window, &rect.width, &rect.height);
    return rect;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Whether the root window's _NET_SUPPORTED names _NET_WM_STATE_FULLSCREEN, as a running window
// manager that does fullscreen sets it. Xlib is the copy SDL loaded, reached through dlsym so
// that the module links no X library of its own.
bool x11_manager_does_fullscreen(Display* display) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return true;
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(xlib, "XInternAtom"));
    const auto get_property =
        reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(xlib, "XGetWindowProperty"));
    const auto release = reinterpret_cast<decltype(&XFree)>(dlsym(xlib, "XFree"));
    bool found = true;
    if (intern && get_property && release) {
        const Atom supported = intern(display, "_NET_SUPPORTED", True);
        const Atom wanted = intern(display, "_NET_WM_STATE_FULLSCREEN", True);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        found = false;
        if (supported != None && wanted != None &&
            get_property(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &left, &data) == Success &&
            data != nullptr) {
            // Format 32 properties come back as longs, whatever the width of the wire.
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count && format == 32; ++i)
                found = found || atoms[i] == wanted;
        }
        if (data) release(data);
    }
    dlclose(xlib);
    return found;
}
#endif

bool manager_does_fullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return x11_manager_does_fullscreen(info.info.x11.display);
    }
#endif
    // Wayland compositors and the console's KMS do fullscreen themselves.
    (void)window;
    return true;
}

}  // namespace

FullscreenSwitch::FullscreenSwitch(SDL_Window* window)
    : window_(window),
      by_window_manager_(manager_does_fullscreen(window)),
      windowed_(rect_of(window)) {}

ScreenRect FullscreenSwitch::windowed() const {
    return fullscreen_ ? windowed_ : rect_of(window_);
}

void FullscreenSwitch::set(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    if (fullscreen) windowed_ = rect_of(window_);
    if (by_window_manager_) {
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (fullscreen) {
        SDL_Rect display{};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    fullscreen_ = fullscreen;
}

}  // namespace retrace
