// Sharp bilinear scaling of a scan-out on the CPU: whole-number blow-up, then linear.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/scan_out.hpp"

namespace retrace {

// One output position along an axis: source pixel `first`, blended with the next one by
// `weight` / 256 (0: that pixel alone).
struct AxisTap {
    uint16_t first = 0;
    uint16_t weight = 0;

    bool operator==(const AxisTap&) const = default;
};

// The taps of `target` positions scaled from `source` pixels, as if the source were first
// blown up by prescale_factor(source, target) and then sampled linearly at pixel centres.
std::vector<AxisTap> plan_axis(int source, int target);

// Packed 8-bit-per-channel pixels, any byte order: blended byte by byte.
using PixelColours = std::array<uint32_t, 256>;

// Pixel `weight` / 256 of the way from `a` to `b`, every byte on its own.
inline uint32_t blend_pixels(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t low = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8;
    const uint32_t high = ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight) >> 8;
    return (low & 0x00FF00FFu) | (high & 0x00FF00FFu) << 8;
}

// The pixels [left, right) × [top, bottom) that were written; empty when none.
struct WrittenArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return top == bottom; }
};

// Source columns [first, end) of one row; empty when first == end.
struct ColumnSpan {
    int first = 0;
    int end = 0;

    bool empty() const { return first == end; }
};

// A row's changed source pixels, one bit for each block of kBlockPixels columns.
using ChangedBlocks = uint64_t;
inline constexpr size_t kBlockPixels = 16;
static_assert(kMaxFrameWidth <= 64 * kBlockPixels);

class SharpScaler {
  public:
    // Writes `frame` scaled to width × height at `out`, rows `pitch` pixels apart, each
    // index turned into a pixel by `colours`. Plans are kept until the sizes change.
    void scale(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out, int pitch,
               int width, int height);
    // The same picture as scale(), for an `out` that still holds this scaler's last scale:
    // only the output pixels that read a changed block of source pixels, or a block showing
    // a changed colour, are written again. New sizes change every pixel. Returns the
    // smallest rectangle around what was written.
    WrittenArea rescale(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out,
                        int pitch, int width, int height);

  private:
    // One source row in colours at the wide width, for the columns that the blocks in
    // `read` reach.
    struct LitRow {
        int row = -1;
        ChangedBlocks read = 0;
        std::vector<uint32_t> pixels;
    };

    void replan(int source_width, int source_height, int width, int height);
    void scale_across(const IndexedFrame& frame, const PixelColours& colours, int y,
                      ColumnSpan source, uint32_t* wide);
    ColumnSpan wide_columns(ColumnSpan source) const;
    const uint32_t* lit_row(const IndexedFrame& frame, const PixelColours& colours, int y,
                            ChangedBlocks read);
    void write_row(const uint32_t* upper, const uint32_t* lower, uint32_t weight, ColumnSpan wide,
                   uint32_t* line);
    // Writes every output row that reads a block in changed_; returns what it wrote.
    WrittenArea scale_down(const IndexedFrame& frame, const PixelColours& colours, uint32_t* out,
                           int pitch);
    void keep_source(const IndexedFrame& frame, const PixelColours& colours);

    int source_width_ = 0;
    int source_height_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<AxisTap> columns_;
    std::vector<AxisTap> rows_;
    // For source column c: the first output column that reads a column at or after c, and
    // one past the last that reads a column before c.
    std::vector<int> first_reader_;
    std::vector<int> end_reader_;
    bool repeats_across_ = false;
    size_t wide_width_ = 0;
    std::array<LitRow, 2> lit_rows_;     // the last two source rows an output row read
    std::vector<uint32_t> colour_row_;   // a source row in colours, on its way across
    std::vector<uint32_t> blended_row_;  // two rows blended, on their way to the repeat
    // What the last scale was made from, to find the rows a rescale must redo.
    std::vector<uint8_t> source_;
    PixelColours colours_{};
    bool scaled_ = false;
    std::vector<ChangedBlocks> changed_;  // per source row, the blocks to scale down
    ChangedBlocks every_block_ = 0;
};

}  // namespace retrace
