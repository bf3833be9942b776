// The picture compared as the scaler sees it: size, the pixels in use and the DAC.
#include "host/record/repeat_filter.hpp"

#include <cstring>

namespace retrace {

bool RepeatFilter::repeats(const IndexedFrame& frame) {
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (seen_ && frame.width == last_->width && frame.height == last_->height &&
        frame.palette == last_->palette &&
        std::memcmp(frame.pixels.data(), last_->pixels.data(), pixels) == 0) {
        return true;
    }
    last_->width = frame.width;
    last_->height = frame.height;
    last_->palette = frame.palette;
    std::memcpy(last_->pixels.data(), frame.pixels.data(), pixels);
    seen_ = true;
    return false;
}

}  // namespace retrace
