// The window's opening place and size from SDL's view of the displays, and its icon.
#include "host/window/window_placement.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace retrace {

OpeningSize opening_size(int requested_scale, int remembered_width, int remembered_height,
                         const ScreenRect& usable) {
    if (requested_scale > 0) {
        const int scale = scale_that_fits(requested_scale, usable.width, usable.height);
        return {.width = scale * kBaseWindowWidth,
                .height = scale * kBaseWindowHeight,
                .refused_scale = scale == requested_scale ? 0 : requested_scale};
    }
    if (remembered_width > 0 && remembered_height > 0 && remembered_width <= usable.width &&
        remembered_height <= usable.height) {
        return {.width = remembered_width, .height = remembered_height};
    }
    const int scale = fitting_scale(usable.width, usable.height);
    return {.width = scale * kBaseWindowWidth, .height = scale * kBaseWindowHeight};
}

WindowPlacement place_window(int requested_scale, int remembered_width, int remembered_height) {
    WindowPlacement placement;
    std::vector<ScreenRect> displays(static_cast<size_t>(std::max(0, SDL_GetNumVideoDisplays())));
    for (size_t i = 0; i < displays.size(); ++i) {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(static_cast<int>(i), &bounds);
        displays[i] = {bounds.x, bounds.y, bounds.w, bounds.h};
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    placement.display = display_at(x, y, displays);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(placement.display, &usable) == 0) {
        placement.usable = {usable.x, usable.y, usable.w, usable.h};
    } else if (!displays.empty()) {
        placement.usable = displays[static_cast<size_t>(placement.display)];
    } else {
        // A display that tells nothing: a size every display since VGA holds.
        placement.usable = {0, 0, 640, 480};
    }
    placement.size =
        opening_size(requested_scale, remembered_width, remembered_height, placement.usable);
    return placement;
}

void set_window_icon(SDL_Window* window, const uint8_t* pixels, int size) {
    if (!pixels || size <= 0) return;
    // SDL only reads the pixels: it copies them into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), size, size,
                                                           32, size * 4, SDL_PIXELFORMAT_RGBA32);
    // A window without its icon still plays: the desktop shows its generic one.
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace retrace
