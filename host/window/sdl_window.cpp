// The SDL2 window: the sharp 4:3 picture updated where it changed, and the desktop's keys.
#include "host/window/sdl_window.hpp"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>

#include <string>

#include "host/core/frame_scaler.hpp"
#include "host/core/host_error.hpp"
#include "host/window/screen_fit.hpp"

namespace retrace {
namespace {

static_assert(SDL_NUM_SCANCODES == kKeyUsages);

[[noreturn]] void fail(const std::string& why) {
    SDL_Quit();
    throw HostError{"cannot open a window: " + why +
                    "; use --headless to run without one, or --headless --record FILE for a video"};
}

[[noreturn]] void fail_in_sdl() {
    fail(SDL_GetError());
}

// Without a display SDL falls back to drivers that draw nowhere: only on request.
void require_display(bool driver_chosen_by_user) {
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool drawn_nowhere = driver == "offscreen" || driver == "dummy";
    if (drawn_nowhere && !driver_chosen_by_user) {
        fail("no display found (SDL offers only its " + driver + " driver)");
    }
}

int initial_scale(const WindowSettings& settings) {
    if (settings.scale > 0) return settings.scale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    return fitting_scale(usable.w, usable.h);
}

// libwayland prints a line of its own when it has no runtime folder to find a compositor in.
bool wayland_reachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 &&
           S_ISDIR(info.st_mode);
}

bool is_enter(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

SdlWindow::SdlWindow(const WindowSettings& settings) : fullscreen_(settings.fullscreen) {
    // The picture is scaled on the CPU and handed over as pixels. On X11 a shared-memory image
    // does that without a GPU (a texture there costs a software rasteriser far more); display
    // pacing needs the texture path, whose present waits for vsync.
    if (settings.vsync) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    }
    // SIGINT and SIGTERM end the run as anywhere else, not as a quiet window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool driver_chosen_by_user = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (!driver_chosen_by_user && !wayland_reachable()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail_in_sdl();
    require_display(driver_chosen_by_user);
    if (!settings.vsync && std::string(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const int scale = initial_scale(settings);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("retrace", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               scale * kBaseWindowWidth, scale * kBaseWindowHeight, flags);
    if (!window_) fail_in_sdl();
    SDL_SetWindowMinimumSize(window_, kBaseWindowWidth, kBaseWindowHeight);
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) fail_in_sdl();
    if (surface->format->BytesPerPixel != 4) fail("the display is not 32 bits per pixel");
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

int SdlWindow::display_hertz() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

PixelColours window_colours(const SDL_PixelFormat& format, const DacEntries& palette) {
    PixelColours colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] =
            SDL_MapRGB(&format, expand_six_bits(palette[i * 3]),
                       expand_six_bits(palette[i * 3 + 1]), expand_six_bits(palette[i * 3 + 2]));
    }
    return colours;
}

const PixelColours& SdlWindow::colours_for(const SDL_PixelFormat& format,
                                           const DacEntries& palette) {
    if (format.format != mapped_format_ || palette != mapped_palette_) {
        mapped_colours_ = window_colours(format, palette);
        mapped_palette_ = palette;
        mapped_format_ = format.format;
    }
    return mapped_colours_;
}

WrittenArea SdlWindow::present(const IndexedFrame& frame, bool always,
                               const OverlayFacts* overlay) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return {};
    const PixelColours& colours = colours_for(*surface->format, frame.palette);
    // The picture fills the largest centred 4:3 area, as on a monitor: pixels are not square.
    const ContentArea area = content_area(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = surface->pitch / 4;
    auto* origin = static_cast<uint32_t*>(surface->pixels) + area.y * pitch + area.x;
    // The surface keeps the last picture, so only the pixels that changed are scaled into it.
    WrittenArea written;
    if (needs_redraw_) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        scaler_.scale(frame, colours, origin, pitch, area.width, area.height);
    } else {
        written = scaler_.rescale(frame, colours, origin, pitch, area.width, area.height);
    }
    if (overlay) {
        const SDL_PixelFormat& format = *surface->format;
        draw_overlay(*overlay, {.pixels = {static_cast<uint32_t*>(surface->pixels),
                                           static_cast<size_t>(pitch) * surface->h},
                                .width = surface->w,
                                .height = surface->h,
                                .pitch = pitch,
                                .red_shift = format.Rshift,
                                .green_shift = format.Gshift,
                                .blue_shift = format.Bshift});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    WrittenArea updated{0, 0, surface->w, surface->h};
    if (needs_redraw_ || always || overlay) {
        SDL_UpdateWindowSurface(window_);
    } else if (written.empty()) {
        return {};
    } else {
        updated = {area.x + written.left, area.y + written.top, area.x + written.right,
                   area.y + written.bottom};
        const SDL_Rect changed{updated.left, updated.top, updated.right - updated.left,
                               updated.bottom - updated.top};
        SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }
    // The overlay covers parts of the picture and the margins: the next picture is drawn whole.
    needs_redraw_ = overlay != nullptr;
    return updated;
}

void SdlWindow::wait_for_event(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

std::optional<uint8_t> SdlWindow::pointed_swatch() const {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || pointer_x_ < 0) return std::nullopt;
    return swatch_at(pointer_x_, pointer_y_, surface->w, surface->h);
}

void SdlWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    needs_redraw_ = true;
}

void SdlWindow::handle_key(const SDL_Event& event, WindowInput& input,
                           std::vector<DesktopKey>& keys) {
    const SDL_Scancode key = event.key.keysym.scancode;
    if (key < 0 || key >= static_cast<int>(kKeyUsages)) return;
    const bool released = event.type == SDL_KEYUP;
    if (held_by_window_[key]) {
        if (released) held_by_window_[key] = false;
        return;
    }
    if (!released && key == SDL_SCANCODE_F12) {
        held_by_window_[key] = true;
        ++input.screenshots;
        return;
    }
    if (!released && is_enter(key) && (event.key.keysym.mod & KMOD_ALT)) {
        held_by_window_[key] = true;
        toggle_fullscreen();
        return;
    }
    // SDL's scancodes are the USB usages themselves.
    keys.push_back({.usage = static_cast<HidUsage>(key),
                    .released = released,
                    .shift = (event.key.keysym.mod & KMOD_SHIFT) != 0,
                    .repeat = event.key.repeat != 0});
}

void SdlWindow::set_title(const char* title) {
    SDL_SetWindowTitle(window_, title);
}

WindowInput SdlWindow::pump(std::vector<DesktopKey>& keys) {
    WindowInput input;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            input.quit = true;
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            handle_key(event, input, keys);
        } else if (event.type == SDL_WINDOWEVENT) {
            needs_redraw_ = true;
            input.window_changed = true;
        } else if (event.type == SDL_MOUSEMOTION) {
            pointer_x_ = event.motion.x;
            pointer_y_ = event.motion.y;
            input.pointer_moved = true;
        }
    }
    return input;
}

}  // namespace retrace
