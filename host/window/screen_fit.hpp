// The window's sizes: the sharp pre-scale of the picture and the window's starting size.
#pragma once

#include <span>

namespace retrace {

// Whole-number pre-scale of one axis: the smallest that covers `target`, so the linear pass
// after it only shrinks and blends at most two neighbours.
int prescale_factor(int source, int target);

// The window's starting size for `scale` N: N × 320×240.
inline constexpr int kBaseWindowWidth = 320;
inline constexpr int kBaseWindowHeight = 240;

// The largest N whose window fits in 90 % of the usable display; at least 1.
int fitting_scale(int usable_width, int usable_height);

// The scale asked for when its window fits the usable display whole, else the largest that
// does; at least 1.
int scale_that_fits(int requested, int usable_width, int usable_height);

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The index of the display whose bounds hold the point, or 0 when none does.
int display_at(int x, int y, std::span<const ScreenRect> displays);

}  // namespace retrace
