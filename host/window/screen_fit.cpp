// Scale arithmetic for the window, in whole pixels.
#include "host/window/screen_fit.hpp"

#include <algorithm>

namespace retrace {

int prescale_factor(int source, int target) {
    return std::max(1, (target + source - 1) / source);
}

int fitting_scale(int usable_width, int usable_height) {
    const int by_width = usable_width * 9 / (10 * kBaseWindowWidth);
    const int by_height = usable_height * 9 / (10 * kBaseWindowHeight);
    return std::max(1, std::min(by_width, by_height));
}

}  // namespace retrace
