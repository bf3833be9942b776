// Tap planning and the two passes of the sharp scaler: across each source row, then down.
#include "host/window/sharp_scaler.hpp"

#include <algorithm>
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

namespace {

// blend_pixels over whole rows, byte by byte, in a form the compiler turns into vector code.
void blend_rows(const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t* to,
                size_t pixels) {
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* out = reinterpret_cast<uint8_t*>(to);
    const auto along = static_cast<uint16_t>(weight);
    const auto keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < pixels * sizeof(uint32_t); ++i)
        out[i] = static_cast<uint8_t>((a[i] * keep + b[i] * along) >> 8);
}

template <size_t kTimes>
void repeat_pixels(const uint32_t* row, size_t pixels, uint32_t* to) {
    for (size_t x = 0; x < pixels; ++x, to += kTimes)
        std::fill_n(to, kTimes, row[x]);
}

// Each pixel of `row` `times` times; the usual window scales get a loop of their own.
void repeat_pixels(const uint32_t* row, size_t pixels, size_t times, uint32_t* to) {
    switch (times) {
        case 2:
            return repeat_pixels<2>(row, pixels, to);
        case 3:
            return repeat_pixels<3>(row, pixels, to);
        case 4:
            return repeat_pixels<4>(row, pixels, to);
        case 5:
            return repeat_pixels<5>(row, pixels, to);
        case 6:
            return repeat_pixels<6>(row, pixels, to);
        default:
            for (size_t x = 0; x < pixels; ++x, to += times)
                std::fill_n(to, times, row[x]);
    }
}

}  // namespace

void SharpScaler::replan(int source_width, int source_height, int width, int height) {
    source_width_ = source_width;
    source_height_ = source_height;
    width_ = width;
    height_ = height;
    columns_ = plan_axis(source_width, width);
    rows_ = plan_axis(source_height, height);
    // A whole multiple of the width only repeats pixels across (every column's weight is
    // 0): then rows are blended down at the source's width and repeated straight into the
    // output, which gives the same bytes.
    repeats_across_ = source_width > 0 && width % source_width == 0;
    wide_width_ = static_cast<size_t>(repeats_across_ ? source_width : width);
    wide_rows_.assign(static_cast<size_t>(source_height) * wide_width_, 0);
    blended_row_.assign(static_cast<size_t>(std::max(source_width, width)), 0);
    source_.assign(static_cast<size_t>(source_width) * static_cast<size_t>(source_height), 0);
    changed_.assign(static_cast<size_t>(source_height), 0);
    scaled_ = false;
}

void SharpScaler::scale_across(const IndexedFrame& frame, const PixelColours& colours, int y) {
    const uint8_t* in = &frame.pixels[static_cast<size_t>(y * frame.width)];
    uint32_t* wide = &wide_rows_[static_cast<size_t>(y) * wide_width_];
    if (repeats_across_) {
        for (int x = 0; x < frame.width; ++x)
            wide[x] = colours[in[x]];
        return;
    }
    // Each source pixel is looked up once.
    uint32_t* lit = blended_row_.data();
    for (int x = 0; x < frame.width; ++x)
        lit[x] = colours[in[x]];
    for (size_t x = 0; x < columns_.size(); ++x) {
        const AxisTap tap = columns_[x];
        wide[x] = tap.weight == 0 ? lit[tap.first]
                                  : blend_pixels(lit[tap.first], lit[tap.first + 1u], tap.weight);
    }
}

void SharpScaler::scale_down(uint32_t* out, int pitch, int y) {
    const AxisTap tap = rows_[static_cast<size_t>(y)];
    const uint32_t* upper = &wide_rows_[tap.first * wide_width_];
    uint32_t* line = out + static_cast<ptrdiff_t>(y) * pitch;
    if (!repeats_across_) {
        if (tap.weight == 0) {
            std::memcpy(line, upper, wide_width_ * sizeof(uint32_t));
        } else {
            blend_rows(upper, upper + wide_width_, tap.weight, line, wide_width_);
        }
        return;
    }
    // Rows are written in order, so a row like the one above is copied from it.
    if (y > 0 && rows_[static_cast<size_t>(y - 1)] == tap) {
        std::memcpy(line, line - pitch, static_cast<size_t>(width_) * sizeof(uint32_t));
        return;
    }
    const uint32_t* row = upper;
    if (tap.weight != 0) {
        blend_rows(upper, upper + wide_width_, tap.weight, blended_row_.data(), wide_width_);
        row = blended_row_.data();
    }
    repeat_pixels(row, wide_width_, static_cast<size_t>(width_) / wide_width_, line);
}

void SharpScaler::keep_source(const IndexedFrame& frame, const PixelColours& colours) {
    std::memcpy(source_.data(), frame.pixels.data(), source_.size());
    colours_ = colours;
    scaled_ = true;
}

void SharpScaler::scale(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out,
                        int pitch, int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (frame.width != source_width_ || frame.height != source_height_ || width != width_ ||
        height != height_) {
        replan(frame.width, frame.height, width, height);
    }
    for (int y = 0; y < frame.height; ++y)
        scale_across(frame, colours, y);
    for (int y = 0; y < height; ++y)
        scale_down(out, pitch, y);
    keep_source(frame, colours);
}

RowSpan SharpScaler::rescale(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out,
                             int pitch, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (!scaled_ || frame.width != source_width_ || frame.height != source_height_ ||
        width != width_ || height != height_) {
        scale(frame, colours, out, pitch, width, height);
        return {0, height};
    }
    // A new colour changes the rows that show its entry; a fade leaves black rows black.
    std::array<bool, 256> recoloured{};
    bool any_recoloured = false;
    for (size_t i = 0; i < colours.size(); ++i) {
        recoloured[i] = colours[i] != colours_[i];
        any_recoloured = any_recoloured || recoloured[i];
    }
    colours_ = colours;
    const auto row_bytes = static_cast<size_t>(frame.width);
    for (int y = 0; y < frame.height; ++y) {
        const size_t start = static_cast<size_t>(y) * row_bytes;
        const uint8_t* row = &frame.pixels[start];
        bool changed = std::memcmp(row, &source_[start], row_bytes) != 0;
        if (!changed && any_recoloured) {
            changed =
                std::any_of(row, row + row_bytes, [&](uint8_t index) { return recoloured[index]; });
        }
        changed_[static_cast<size_t>(y)] = changed;
        if (!changed) continue;
        std::memcpy(&source_[start], &frame.pixels[start], row_bytes);
        scale_across(frame, colours, y);
    }
    RowSpan written{height, height};
    for (int y = 0; y < height; ++y) {
        const AxisTap tap = rows_[static_cast<size_t>(y)];
        const bool reads_changed =
            changed_[tap.first] || (tap.weight != 0 && changed_[tap.first + 1]);
        if (!reads_changed) continue;
        scale_down(out, pitch, y);
        if (written.empty()) written.first = y;
        written.end = y + 1;
    }
    return written.empty() ? RowSpan{} : written;
}

}  // namespace retrace
