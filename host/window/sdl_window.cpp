// The SDL2 window: opened on a display that draws somewhere, its surface lent, its events read.
#include "host/window/sdl_window.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/window/screen_fit.hpp"
#include "host/window/window_placement.hpp"

namespace retrace {
namespace {

// Opens one SDL window and lends its pixels to a caller that draws into them, reached from outside
// through a table of plain functions. SdlWindow::open chooses the driver, creates the window
// hidden, wraps it and shows it, and from then on the object owns both the window and SDL itself.
// A frame goes through lock, the caller's drawing and present, in that order, with locked_
// carrying the surface's state between the two. Input comes one event per next_event call, and
// buttons_ keeps the mouse buttons held from one call to the next.
static_assert(SDL_NUM_SCANCODES <= 0x10000, "SDL's scancodes are USB usages");

// Rectangles one present updates at most; the program sends one.
constexpr int kMostRects = 8;

// Without a display SDL falls back to drivers that draw nowhere: only on request.
bool draws_somewhere(bool driver_chosen_by_user, RetraceWindowError& error) {
    // Needs a successful SDL_Init first: before it SDL returns a null driver name, which
    // std::string cannot take.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !driver_chosen_by_user) {
        std::snprintf(error.text, sizeof error.text,
                      "no display found (SDL offers only its %s driver)", driver.c_str());
        return false;
    }
    return true;
}

// Copies the text, cut to the buffer's size, because SDL_GetError points into SDL's own storage
// and the callers shut SDL down right after.
void say(RetraceWindowError& error, const char* why) {
    std::snprintf(error.text, sizeof error.text, "%s", why);
}

// libwayland prints a line of its own when it has no runtime folder to find a compositor in.
bool wayland_reachable() {
    // An absolute WAYLAND_DISPLAY names the socket itself and needs no runtime folder; any other
    // name is looked up inside XDG_RUNTIME_DIR. Only the folder's existence is tested, so true
    // does not promise that a compositor answers.
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 &&
           S_ISDIR(info.st_mode);
}

// Xlib's own handler prints a line and exits, leaving the run's temporaries behind.
void (*display_lost)(const char* why) = nullptr;

// Xlib ends the process when this handler returns, so whatever the run must clean up has to happen
// inside display_lost.
int on_broken_x_connection(void*) {
    display_lost("the connection to the X display was lost");
    return 0;
}

void watch_x_connection(void (*lost)(const char*)) {
    if (lost == nullptr || std::string(SDL_GetCurrentVideoDriver()) != "x11") return;
    // SDL opened libX11 itself; it stays loaded for as long as the window lives.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    // Null when no library of that name is loaded already; Xlib's own handler then stays in place.
    if (x11 == nullptr) return;
    using IoErrorHandler = int (*)(void*);
    const auto set_handler =
        reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(dlsym(x11, "XSetIOErrorHandler"));
    if (set_handler == nullptr) return;
    // Set before the handler is installed, since the handler calls this pointer without testing
    // it.
    display_lost = lost;
    set_handler(on_broken_x_connection);
}

// KMOD_SHIFT, KMOD_ALT and KMOD_CTRL each cover the left and right key, so the sides are not told
// apart, and lock states such as Caps Lock are dropped.
uint32_t modifiers_of(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? kRetraceModifierShift : 0) |
           ((mod & KMOD_ALT) ? kRetraceModifierAlt : 0) |
           ((mod & KMOD_CTRL) ? kRetraceModifierControl : 0);
}

// Counts the zero bits below the mask's lowest set bit: 0x00FF0000 gives 16, 0x000000FF gives 0.
// The test for an empty mask is what ends the loop for a channel the format lacks, which also
// gives 0.
int shift_of(uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

SdlWindow* SdlWindow::open(const RetraceWindowSettings& settings, RetraceWindowError& error) {
    // The picture is scaled on the CPU and handed over as pixels. On X11 a shared-memory image
    // does that without a GPU (a texture there costs a software rasteriser far more); display
    // pacing needs the texture path, whose present waits for vsync.
    if (settings.vsync) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    }
    // SIGINT and SIGTERM end the run as anywhere else, not as a quiet window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL_GetHint also sees the SDL_VIDEODRIVER environment variable. It has to be read before the
    // hint is set below, or the program's own list would pass for the user's choice.
    const bool driver_chosen_by_user = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (!driver_chosen_by_user && !wayland_reachable()) {
        // Leaves Wayland out, so libwayland is never asked. If SDL ends up on offscreen,
        // draws_somewhere turns it away with its own message.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        say(error, SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    if (!draws_somewhere(driver_chosen_by_user, error)) {
        SDL_Quit();
        return nullptr;
    }
    if (!settings.vsync && std::string(SDL_GetCurrentVideoDriver()) == "x11") {
        // Can wait until the driver is known, because SDL reads this hint when the window's
        // surface is first made, further down.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const WindowPlacement placement =
        place_window(settings.scale, settings.remembered_width, settings.remembered_height);
    // Shown once it is as large as it starts, so that it never flashes at another size.
    const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(placement.display));
    SDL_Window* window =
        SDL_CreateWindow("retrace", centred, centred, placement.size.width, placement.size.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    // Asking for the surface here settles how frames reach the screen while the window is still
    // hidden. A failed window leaves the surface null too, so one test covers both. Four bytes per
    // pixel are required because lock lends the pixels as uint32_t.
    const SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
        say(error, surface ? "the display is not 32 bits per pixel" : SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    watch_x_connection(settings.lost);
    SDL_SetWindowMinimumSize(window, kBaseWindowWidth, kBaseWindowHeight);
    set_window_icon(window, settings.icon, settings.icon_size);
    // The window must still be windowed at its starting size here, since FullscreenSwitch notes
    // its rectangle on construction as the one to return to. The caller owns the object and gives
    // it up through the table's close.
    auto* opened = new SdlWindow(window, placement);
    opened->set_fullscreen(settings.fullscreen || settings.remembered_fullscreen);
    SDL_ShowWindow(window);
    return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, const WindowPlacement& placement)
    : window_(window), fullscreen_(window), placement_(placement) {}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Returns 0 for an unknown rate, whether the query fails or the mode itself carries none;
// RetracePacer replaces a rate of 0 with its fallback of 60.
int SdlWindow::display_hertz() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SdlWindow::lock(RetraceSurface& lent) {
    // Fetched anew for each frame, because a resize invalidates the old surface; the lent pointer
    // must not be kept past present.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    locked_ = SDL_MUSTLOCK(surface);
    const SDL_PixelFormat& format = *surface->format;
    // SDL counts pitch in bytes and the lent surface in pixels, so 5120 becomes 1280; it can
    // exceed the width. opaque holds the format's alpha bits, 0 where it has none.
    lent = {.pixels = static_cast<uint32_t*>(surface->pixels),
            .width = surface->w,
            .height = surface->h,
            .pitch = surface->pitch / 4,
            .red_shift = shift_of(format.Rmask),
            .green_shift = shift_of(format.Gmask),
            .blue_shift = shift_of(format.Bmask),
            .opaque = format.Amask};
    return true;
}

// A negative count only ends the lock and shows nothing, 0 updates the whole window, and a
// positive count updates the given rectangles, up to kMostRects.
void SdlWindow::present(const RetraceRect* rects, int count) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // The surface has to be unlocked before SDL may copy it to the window.
    if (surface && locked_) SDL_UnlockSurface(surface);
    locked_ = false;
    if (count < 0) return;
    if (count == 0) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    SDL_Rect changed[kMostRects];
    count = std::min(count, kMostRects);
    for (int i = 0; i < count; ++i) {
        // right and bottom lie just outside the rectangle: left 10 and right 30 give a width of
        // 20.
        changed[i] = {rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                      rects[i].bottom - rects[i].top};
    }
    SDL_UpdateWindowSurfaceRects(window_, changed, count);
}

// Skips events the program has no use for and returns false only once the queue is empty. out is
// cleared for each event, so fields a type does not set read as zero.
bool SdlWindow::next_event(RetraceWindowEvent& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        out = {};
        switch (event.type) {
            case SDL_QUIT:
                out.type = kRetraceEventQuit;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // SDL's scancodes are the USB usages themselves.
                out.type = kRetraceEventKey;
                // The static_assert on SDL_NUM_SCANCODES guarantees that the scancode fits in 16
                // bits.
                out.usage = static_cast<uint16_t>(event.key.keysym.scancode);
                out.released = event.type == SDL_KEYUP;
                out.repeat = event.key.repeat != 0;
                out.modifiers = modifiers_of(event.key.keysym.mod);
                return true;
            case SDL_MOUSEMOTION:
                // Motion carries the full button state, so it replaces the tracked one.
                buttons_ = event.motion.state;
                out.type = kRetraceEventPointer;
                out.x = event.motion.x;
                out.y = event.motion.y;
                out.buttons = buttons_;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Kept here: a press and release queued together must each carry their own state.
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    // SDL_BUTTON turns a button number into its bit: a left click queued whole
                    // reports 1 on the press and 0 on the release.
                    buttons_ |= SDL_BUTTON(event.button.button);
                } else {
                    buttons_ &= ~SDL_BUTTON(event.button.button);
                }
                out.type = kRetraceEventPointer;
                out.x = event.button.x;
                out.y = event.button.y;
                out.buttons = buttons_;
                return true;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                    out.type = kRetraceEventPointer;
                    // No point inside the window has negative coordinates, so -1, -1 tells that
                    // the pointer has left.
                    out.x = -1;
                    out.y = -1;
                    out.buttons = buttons_;  // a drag may go on outside the window
                } else {
                    // Every other window event, such as a move, a resize or a focus change, is
                    // reported as exposed too.
                    out.type = kRetraceEventExposed;
                }
                return true;
            default:
                break;
        }
    }
    return false;
}

void SdlWindow::wait_for_event(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so next_event still finds it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlWindow::set_fullscreen(bool fullscreen) {
    fullscreen_.set(fullscreen);
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

// scale and the usable area date from the opening, while the windowed size is current, or the one
// to return to during fullscreen. A starting width of 960 gives scale 3.
RetraceWindowPlacement SdlWindow::placement() const {
    const ScreenRect windowed = fullscreen_.windowed();
    const std::string driver = SDL_GetCurrentVideoDriver();
    return {.refused_scale = placement_.size.refused_scale,
            .scale = placement_.size.width / kBaseWindowWidth,
            .usable_width = placement_.usable.width,
            .usable_height = placement_.usable.height,
            .windowed_width = windowed.width,
            .windowed_height = windowed.height,
            .fullscreen = fullscreen_.fullscreen() ? 1 : 0,
            .draws_somewhere = driver != "offscreen" && driver != "dummy"};
}

void SdlWindow::set_title(const char* title) {
    SDL_SetWindowTitle(window_, title);
}

namespace {

// Valid only for handles made by open_window, which casts the same pointer the other way; a failed
// open stays null.
SdlWindow& window_of(RetraceWindow* window) {
    return *reinterpret_cast<SdlWindow*>(window);
}

RetraceWindow* open_window(const RetraceWindowSettings* settings, RetraceWindowError* error) {
    return reinterpret_cast<RetraceWindow*>(SdlWindow::open(*settings, *error));
}

// Lambdas without captures convert to plain function pointers, and bools cross the table as ints.
constexpr RetraceWindowDevice kDevice = {
    .version = RETRACE_WINDOW_DEVICE_VERSION,
    .open = open_window,
    .close = [](RetraceWindow* window) { delete &window_of(window); },
    .display_hertz = [](RetraceWindow* window) { return window_of(window).display_hertz(); },
    .lock = [](RetraceWindow* window, RetraceSurface* surface) -> int {
        return window_of(window).lock(*surface) ? 1 : 0;
    },
    .present = [](RetraceWindow* window, const RetraceRect* rects,
                  int count) { window_of(window).present(rects, count); },
    .next_event = [](RetraceWindow* window, RetraceWindowEvent* event) -> int {
        return window_of(window).next_event(*event) ? 1 : 0;
    },
    .wait_for_event = [](RetraceWindow* window,
                         int milliseconds) { window_of(window).wait_for_event(milliseconds); },
    .set_fullscreen = [](RetraceWindow* window,
                         int fullscreen) { window_of(window).set_fullscreen(fullscreen != 0); },
    .set_title = [](RetraceWindow* window,
                    const char* title) { window_of(window).set_title(title); },
    .placement =
        [](RetraceWindow* window, RetraceWindowPlacement* placement) {
            *placement = window_of(window).placement();
        },
};

}  // namespace

// The same table, linked into the tests, which drive the window in their own process.
const RetraceWindowDevice* sdl_window_device() {
    // The table has static storage, so the pointer stays valid for the whole process and is not
    // freed.
    return &kDevice;
}

}  // namespace retrace
