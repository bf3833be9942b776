// Tap planning and the two passes of the sharp scaler: across each source row, then down.
#include "host/window/sharp_scaler.hpp"

#include <cstring>

#include "host/window/screen_fit.hpp"

namespace retrace {

std::vector<AxisTap> plan_axis(int source, int target) {
    const int factor = prescale_factor(source, target);
    const int64_t blown_up = int64_t{source} * factor;
    std::vector<AxisTap> taps(static_cast<size_t>(target));
    for (int t = 0; t < target; ++t) {
        // Output centre t + 1/2 lands at (2t + 1)·blown_up / (2·target) on the blown-up
        // axis; linear sampling takes the texel centred below it and the one after.
        const int64_t numerator = (2 * int64_t{t} + 1) * blown_up - target;
        const int64_t denominator = 2 * int64_t{target};
        const int64_t texel = numerator / denominator;
        const int64_t rest = numerator % denominator;
        const int64_t first = texel / factor;
        const bool straddles = texel + 1 < blown_up && (texel + 1) / factor != first;
        taps[static_cast<size_t>(t)] = {
            static_cast<uint16_t>(first),
            static_cast<uint16_t>(straddles ? rest * 256 / denominator : 0)};
    }
    return taps;
}

void SharpScaler::replan(int source_width, int source_height, int width, int height) {
    source_width_ = source_width;
    source_height_ = source_height;
    width_ = width;
    height_ = height;
    columns_ = plan_axis(source_width, width);
    rows_ = plan_axis(source_height, height);
    wide_rows_.assign(static_cast<size_t>(source_height) * static_cast<size_t>(width), 0);
}

void SharpScaler::scale(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out,
                        int pitch, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (frame.width != source_width_ || frame.height != source_height_ || width != width_ ||
        height != height_) {
        replan(frame.width, frame.height, width, height);
    }
    const auto row_size = static_cast<size_t>(width);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* in = &frame.pixels[static_cast<size_t>(y * frame.width)];
        uint32_t* wide = &wide_rows_[static_cast<size_t>(y) * row_size];
        for (size_t x = 0; x < row_size; ++x) {
            const AxisTap tap = columns_[x];
            wide[x] = tap.weight == 0 ? colours[in[tap.first]]
                                      : blend_pixels(colours[in[tap.first]],
                                                     colours[in[tap.first + 1]], tap.weight);
        }
    }
    for (int y = 0; y < height; ++y) {
        const AxisTap tap = rows_[static_cast<size_t>(y)];
        const uint32_t* upper = &wide_rows_[tap.first * row_size];
        uint32_t* line = out + static_cast<ptrdiff_t>(y) * pitch;
        if (tap.weight == 0) {
            std::memcpy(line, upper, row_size * sizeof(uint32_t));
            continue;
        }
        const uint32_t* lower = upper + row_size;
        for (size_t x = 0; x < row_size; ++x)
            line[x] = blend_pixels(upper[x], lower[x], tap.weight);
    }
}

}  // namespace retrace
