// Scale arithmetic for the window, in whole pixels.
#include "host/window/screen_fit.hpp"

#include <algorithm>

namespace retrace {

int prescale_factor(int source, int target) {
    // Division rounded up: 320 to 1000 gives 1319 / 320 = 4. A target of 0 still gives 1.
    return std::max(1, (target + source - 1) / source);
}

int fitting_scale(int usable_width, int usable_height) {
    // Multiplying first keeps the fraction until the end: 1920×1080 gives 17280 / 3200 = 5 and
    // 9720 / 2400 = 4, so the scale is 4.
    const int by_width = usable_width * 9 / (10 * kBaseWindowWidth);
    const int by_height = usable_height * 9 / (10 * kBaseWindowHeight);
    return std::max(1, std::min(by_width, by_height));
}

int scale_that_fits(int requested, int usable_width, int usable_height) {
    const int largest =
        std::min(usable_width / kBaseWindowWidth, usable_height / kBaseWindowHeight);
    return std::max(1, std::min(requested, largest));
}

int display_at(int x, int y, std::span<const ScreenRect> displays) {
    for (size_t i = 0; i < displays.size(); ++i) {
        const ScreenRect& d = displays[i];
        // Right and bottom edges are exclusive, so side by side displays never both claim a point.
        if (x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace retrace
