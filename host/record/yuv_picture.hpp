// Indexed frames to planar yuv420p at a chosen size: the recorder's scaler, BT.709 limited range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// One colour in BT.709 limited range; chroma is kept in 1/64 steps so that four of them
// average with a single rounding.
struct YuvColour {
    uint8_t y = 16;
    uint16_t cb64 = 128 * 64;
    uint16_t cr64 = 128 * 64;
};

YuvColour yuv_of(uint8_t red, uint8_t green, uint8_t blue);

// Chroma from the sum of four 1/64-step values, rounded to the nearest level.
inline uint8_t average_of_four(uint32_t sum64) {
    return static_cast<uint8_t>((sum64 + 128) >> 8);
}

class YuvPicture {
  public:
    // `width` and `height` are even, as 4:2:0 needs. Each conversion writes into the next of
    // `buffers` buffers in turn.
    YuvPicture(int width, int height, int buffers = 1);

    // The frame scaled exactly as FrameScaler scales it (the same content area and source
    // pixel for every output pixel), each pixel's colour looked up by its DAC entry, then
    // chroma averaged over 2×2 pixels. Y, Cb, Cr planes one after another; the result stays
    // unchanged through the next `buffers - 1` calls.
    std::span<const uint8_t> convert(const IndexedFrame& frame);

  private:
    // One source row in colour: luma per source pixel, and chroma (1/64 steps) summed over
    // each output pixel pair. Index `source width` of `luma` is the black around the content.
    struct ColourRow {
        int source_y = -2;
        std::vector<uint8_t> luma;
        std::vector<uint16_t> cb_pairs;
        std::vector<uint16_t> cr_pairs;
    };

    // Source row shown on output row `y`, or -1 outside the content.
    int source_row(const IndexedFrame& frame, int y) const;
    void map_columns(int source_width);
    void build_row(const IndexedFrame& frame, int source_y, ColourRow& row) const;
    // The row holding `source_y`, built into `spare` when neither holds it.
    const ColourRow& row_for(const IndexedFrame& frame, int source_y, ColourRow& spare,
                             const ColourRow& other) const;

    int width_;
    int height_;
    ContentArea area_;
    size_t frame_bytes_;
    std::vector<uint8_t> buffers_;
    size_t next_buffer_ = 0;
    std::vector<uint16_t> source_column_;  // per output column; the source width outside
    int mapped_width_ = 0;
    ColourRow rows_[2];
    std::array<YuvColour, 256> colours_{};
};

}  // namespace retrace
