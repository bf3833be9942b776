// Letterbox and scale arithmetic for the window, in whole pixels.
#include "host/screen_fit.hpp"

#include <algorithm>

namespace retrace {

// Works out window geometry in integers, rounding the picture and window scale down and the
// pre-scale up.
ScreenRect letterbox(int window_width, int window_height) {
    ScreenRect area;
    // Cross-multiplied to avoid fractions: 1920×1080 gives 5760 > 4320, so height limits and the
    // area is 1440×1080 at x 240.
    if (window_width * 3 > window_height * 4) {
        area.height = window_height;
        area.width = window_height * 4 / 3;
    } else {
        area.width = window_width;
        area.height = window_width * 3 / 4;
    }
    area.x = (window_width - area.width) / 2;
    area.y = (window_height - area.height) / 2;
    return area;
}

int prescale_factor(int source, int target) {
    // Division rounded up: 320 to 1440 gives 1759 / 320 = 5.
    return std::max(1, (target + source - 1) / source);
}

int fitting_scale(int usable_width, int usable_height) {
    const int by_width = usable_width * 9 / (10 * kBaseWindowWidth);
    const int by_height = usable_height * 9 / (10 * kBaseWindowHeight);
    return std::max(1, std::min(by_width, by_height));
}

}  // namespace retrace
