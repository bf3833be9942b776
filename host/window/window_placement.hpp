// Where the window opens and how large: the display under the pointer, a size that fits it.
#pragma once

#include <cstdint>

#include "host/window/screen_fit.hpp"

struct SDL_Window;

namespace retrace {

struct OpeningSize {
    int width = 0;
    int height = 0;
    int refused_scale = 0;  // the --scale that did not fit; 0 when none was refused
};

// --scale N when its window fits `usable`, else the largest whole scale that does; without
// --scale the last run's size (0 × 0: none) when it still fits, else the largest scale within
// 90 %.
OpeningSize opening_size(int requested_scale, int remembered_width, int remembered_height,
                         const ScreenRect& usable);

struct WindowPlacement {
    int display = 0;  // the display under the pointer
    ScreenRect usable;
    OpeningSize size;
};

// Asks SDL (initialised) where the pointer is and how much of that display windows may use.
WindowPlacement place_window(int requested_scale, int remembered_width, int remembered_height);

// `size` × `size` RGBA pixels as the window's icon; none when null.
void set_window_icon(SDL_Window* window, const uint8_t* pixels, int size);

}  // namespace retrace
