// Tap planning and the sharp scaler's passes: each output row blends at most two source rows,
// each scaled across once as it is reached.
#include "host/window/sharp_scaler.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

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

// Four pixels in one vector register, for the compiler's own vector code on any target.
using FourPixels = uint32_t __attribute__((vector_size(16)));

// Four pixels each `kTimes` times: vector `kPart` of the 4 × kTimes written holds pixels
// (4·kPart + i) / kTimes.
template <size_t kTimes, size_t... kPart>
void repeat_four(FourPixels four, uint32_t* to, std::index_sequence<kPart...>) {
    (..., [&] {
        const FourPixels part =
            __builtin_shufflevector(four, four, (4 * kPart) / kTimes, (4 * kPart + 1) / kTimes,
                                    (4 * kPart + 2) / kTimes, (4 * kPart + 3) / kTimes);
        std::memcpy(to + 4 * kPart, &part, sizeof part);
    }());
}

template <size_t kTimes>
void repeat_pixels(const uint32_t* row, size_t pixels, uint32_t* to) {
    // Four source pixels at a time become kTimes whole vector stores, shuffled in registers.
    size_t x = 0;
    for (; x + 4 <= pixels; x += 4, to += 4 * kTimes) {
        FourPixels four;
        std::memcpy(&four, row + x, sizeof four);
        repeat_four<kTimes>(four, to, std::make_index_sequence<kTimes>{});
    }
    for (; x < pixels; ++x, to += kTimes)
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

// A whole block is compared as two words, in line rather than through a call.
bool block_differs(const uint8_t* a, const uint8_t* b, size_t pixels) {
    static_assert(kBlockPixels == 2 * sizeof(uint64_t));
    if (pixels != kBlockPixels) return std::memcmp(a, b, pixels) != 0;
    uint64_t words_a[2];
    uint64_t words_b[2];
    std::memcpy(words_a, a, sizeof words_a);
    std::memcpy(words_b, b, sizeof words_b);
    return ((words_a[0] ^ words_b[0]) | (words_a[1] ^ words_b[1])) != 0;
}

// The blocks of a row that differ from what was scaled before or show a changed colour.
ChangedBlocks changed_blocks(const uint8_t* row, const uint8_t* before, size_t count,
                             const std::array<bool, 256>* recoloured) {
    // Most rows of most frames are equal.
    if (!recoloured && std::memcmp(row, before, count) == 0) return 0;
    const auto shows_new_colour = [&](uint8_t index) { return (*recoloured)[index]; };
    ChangedBlocks blocks = 0;
    for (size_t block = 0, x = 0; x < count; ++block, x += kBlockPixels) {
        const size_t pixels = std::min(kBlockPixels, count - x);
        const bool changed =
            block_differs(row + x, before + x, pixels) ||
            (recoloured && std::any_of(row + x, row + x + pixels, shows_new_colour));
        if (changed) blocks |= ChangedBlocks{1} << block;
    }
    return blocks;
}

// Calls `visit` with the source columns of each run of changed blocks, left to right.
template <typename Visit>
void for_each_run(ChangedBlocks blocks, int width, Visit visit) {
    constexpr int kBits = std::numeric_limits<ChangedBlocks>::digits;
    while (blocks != 0) {
        const int first = std::countr_zero(blocks);
        const int end = first + std::countr_one(blocks >> first);
        visit(ColumnSpan{first * static_cast<int>(kBlockPixels),
                         std::min(end * static_cast<int>(kBlockPixels), width)});
        blocks = end >= kBits ? 0 : blocks & (~ChangedBlocks{0} << end);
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
    for (LitRow& lit : lit_rows_)
        lit.pixels.assign(wide_width_, 0);
    colour_row_.assign(static_cast<size_t>(source_width), 0);
    blended_row_.assign(wide_width_, 0);
    source_.assign(static_cast<size_t>(source_width) * static_cast<size_t>(source_height), 0);
    changed_.assign(static_cast<size_t>(source_height), 0);
    const auto blocks =
        static_cast<int>((static_cast<size_t>(source_width) + kBlockPixels - 1) / kBlockPixels);
    every_block_ = blocks >= 64 ? ~ChangedBlocks{0} : (ChangedBlocks{1} << blocks) - 1;
    // The taps only move right, and so do the last columns they read.
    first_reader_.assign(static_cast<size_t>(source_width) + 1, width);
    end_reader_.assign(static_cast<size_t>(source_width) + 1, 0);
    int column = 0;
    for (int x = 0; x < width; ++x) {
        const AxisTap tap = columns_[static_cast<size_t>(x)];
        for (const int last_read = tap.first + (tap.weight != 0 ? 1 : 0); column <= last_read;)
            first_reader_[static_cast<size_t>(column++)] = x;
    }
    int reader = 0;
    for (int c = 0; c <= source_width; ++c) {
        while (reader < width && columns_[static_cast<size_t>(reader)].first < c)
            ++reader;
        end_reader_[static_cast<size_t>(c)] = reader;
    }
    scaled_ = false;
}

ColumnSpan SharpScaler::wide_columns(ColumnSpan source) const {
    if (source.empty() || repeats_across_) return source;
    return {first_reader_[static_cast<size_t>(source.first)],
            end_reader_[static_cast<size_t>(source.end)]};
}

void SharpScaler::scale_across(const IndexedFrame& frame, const PixelColours& colours, int y,
                               ColumnSpan source, uint32_t* wide) {
    const uint8_t* in = &frame.pixels[static_cast<size_t>(y * frame.width)];
    if (repeats_across_) {
        for (int x = source.first; x < source.end; ++x)
            wide[x] = colours[in[x]];
        return;
    }
    // Each source pixel is looked up once; the columns written read one neighbour at most.
    uint32_t* lit = colour_row_.data();
    const int lit_end = std::min(source.end + 1, frame.width);
    for (int x = std::max(source.first - 1, 0); x < lit_end; ++x)
        lit[x] = colours[in[x]];
    const ColumnSpan written = wide_columns(source);
    // Neighbours of one colour, as across most of a text cell, need no blend.
    for (int x = written.first; x < written.end; ++x) {
        const AxisTap tap = columns_[static_cast<size_t>(x)];
        const uint32_t left = lit[tap.first];
        wide[x] = tap.weight == 0 || in[tap.first] == in[tap.first + 1u]
                      ? left
                      : blend_pixels(left, lit[tap.first + 1u], tap.weight);
    }
}

const uint32_t* SharpScaler::lit_row(const IndexedFrame& frame, const PixelColours& colours, int y,
                                     ChangedBlocks read) {
    // An output row reads rows y and y + 1 at most, so by parity the two never share a slot.
    LitRow& lit = lit_rows_[static_cast<size_t>(y) & 1u];
    if (lit.row != y || lit.read != read) {
        lit.row = y;
        lit.read = read;
        for_each_run(read, frame.width, [&](ColumnSpan span) {
            scale_across(frame, colours, y, span, lit.pixels.data());
        });
    }
    return lit.pixels.data();
}

void SharpScaler::write_row(const uint32_t* upper, const uint32_t* lower, uint32_t weight,
                            ColumnSpan wide, uint32_t* line) {
    const auto first = static_cast<size_t>(wide.first);
    const auto count = static_cast<size_t>(wide.end - wide.first);
    if (!repeats_across_) {
        if (weight == 0) {
            std::memcpy(line + first, upper + first, count * sizeof(uint32_t));
        } else {
            blend_rows(upper + first, lower + first, weight, line + first, count);
        }
        return;
    }
    const uint32_t* row = upper;
    if (weight != 0) {
        blend_rows(upper + first, lower + first, weight, blended_row_.data() + first, count);
        row = blended_row_.data();
    }
    const size_t times = static_cast<size_t>(width_) / wide_width_;
    repeat_pixels(row + first, count, times, line + first * times);
}

WrittenArea SharpScaler::scale_down(const IndexedFrame& frame, const PixelColours& colours,
                                    uint32_t* out, int pitch) {
    for (LitRow& lit : lit_rows_)
        lit.row = -1;
    const int times = repeats_across_ ? width_ / source_width_ : 1;
    WrittenArea written{width_, height_, 0, height_};
    // The row above, when written: rows are written in order, so one that reads the same is
    // copied from it.
    AxisTap above_tap;
    ChangedBlocks above_read = 0;
    for (int y = 0; y < height_; ++y) {
        const AxisTap tap = rows_[static_cast<size_t>(y)];
        ChangedBlocks read = changed_[tap.first];
        if (tap.weight != 0) read |= changed_[tap.first + 1u];
        const bool like_above = read == above_read && tap == above_tap;
        above_tap = tap;
        above_read = read;
        if (read == 0) continue;
        uint32_t* line = out + static_cast<ptrdiff_t>(y) * pitch;
        const uint32_t* upper = like_above ? nullptr : lit_row(frame, colours, tap.first, read);
        const uint32_t* lower =
            like_above || tap.weight == 0 ? nullptr : lit_row(frame, colours, tap.first + 1, read);
        for_each_run(read, source_width_, [&](ColumnSpan span) {
            const ColumnSpan wide = wide_columns(span);
            if (like_above) {
                std::memcpy(
                    line + wide.first * times, line - pitch + wide.first * times,
                    static_cast<size_t>((wide.end - wide.first) * times) * sizeof(uint32_t));
            } else {
                write_row(upper, lower, tap.weight, wide, line);
            }
            written.left = std::min(written.left, wide.first * times);
            written.right = std::max(written.right, wide.end * times);
        });
        if (written.empty()) written.top = y;
        written.bottom = y + 1;
    }
    return written.empty() ? WrittenArea{} : written;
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
    std::fill(changed_.begin(), changed_.end(), every_block_);
    scale_down(frame, colours, out, pitch);
    keep_source(frame, colours);
}

WrittenArea SharpScaler::rescale(const IndexedFrame& frame, const PixelColours& colours,
                                 uint32_t* out, int pitch, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    if (!scaled_ || frame.width != source_width_ || frame.height != source_height_ ||
        width != width_ || height != height_) {
        scale(frame, colours, out, pitch, width, height);
        return {0, 0, width, height};
    }
    // A new colour changes the pixels that show its entry; a fade leaves black black.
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
        const ChangedBlocks blocks =
            changed_blocks(&frame.pixels[start], &source_[start], row_bytes,
                           any_recoloured ? &recoloured : nullptr);
        changed_[static_cast<size_t>(y)] = blocks;
        for_each_run(blocks, frame.width, [&](ColumnSpan span) {
            std::memcpy(&source_[start + static_cast<size_t>(span.first)],
                        &frame.pixels[start + static_cast<size_t>(span.first)],
                        static_cast<size_t>(span.end - span.first));
        });
    }
    return scale_down(frame, colours, out, pitch);
}

}  // namespace retrace
