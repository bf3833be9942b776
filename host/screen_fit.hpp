// Where the picture goes in the window: a 4:3 letterbox, sharp pre-scaling, the window size.
#pragma once

namespace retrace {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The largest centred 4:3 area of a window: 320×200 and 720×400 both fill it, as on a
// monitor, so their pixels are not square.
ScreenRect letterbox(int window_width, int window_height);

// Whole-number pre-scale of one axis: the smallest that covers `target`, so the linear pass
// after it only shrinks and blends at most two neighbours.
int prescale_factor(int source, int target);

// The window's starting size for `scale` N: N × 320×240.
inline constexpr int kBaseWindowWidth = 320;
inline constexpr int kBaseWindowHeight = 240;

// The largest N whose window fits in 90 % of the usable display; at least 1.
int fitting_scale(int usable_width, int usable_height);

}  // namespace retrace
