// yuv420p by table lookup: one BT.709 colour per DAC entry, each distinct row built once.
#include "host/record/yuv_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/dac.hpp"

namespace retrace {
namespace {

// Scales an indexed frame into Y, Cb and Cr planes with no colour arithmetic per pixel. A
// conversion first turns the palette into a table of 256 colours, then walks the output two rows
// at a time, taking the source rows they show from a cache of two coloured rows. Luma is picked
// per output column through a column map; chroma comes from pair sums made while the row is built.
// Map and table must be current before a row is built, and cached rows hold good only within one
// conversion.
constexpr double kRedWeight = 0.2126;
constexpr double kBlueWeight = 0.0722;
// Derived so that the three weights sum to one: white then has luma 255 and y 235, and any grey
// has chroma 128.
constexpr double kGreenWeight = 1.0 - kRedWeight - kBlueWeight;

}  // namespace

YuvColour yuv_of(uint8_t red, uint8_t green, uint8_t blue) {
    const double luma = kRedWeight * red + kGreenWeight * green + kBlueWeight * blue;
    // Limited range: luma over 16..235, chroma over 16..240 around 128.
    const double y = 16.0 + 219.0 * luma / 255.0;
    // Blue minus luma spans ±(1 - kBlueWeight) * 255, so the division brings it to ±127.5 before
    // scaling. Pure blue: luma 18.4, difference 236.6, over 1.8556 gives 127.5, times 224 / 255
    // gives 112, so cb is 240.
    const double cb = 128.0 + 224.0 * (blue - luma) / (2.0 * (1.0 - kBlueWeight)) / 255.0;
    const double cr = 128.0 + 224.0 * (red - luma) / (2.0 * (1.0 - kRedWeight)) / 255.0;
    return {static_cast<uint8_t>(std::lround(y)), static_cast<uint16_t>(std::lround(cb * 64.0)),
            static_cast<uint16_t>(std::lround(cr * 64.0))};
}

YuvPicture::YuvPicture(int width, int height, int buffers)
    : width_(width),
      height_(height),
      area_(content_area(width, height)),
      frame_bytes_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2),
      buffers_(frame_bytes_ * static_cast<size_t>(buffers)),
      source_column_(static_cast<size_t>(width), 0) {
    for (ColourRow& row : rows_) {
        // One slot more than the widest source row, for the black that border columns point at.
        row.luma.resize(kMaxFrameWidth + 1);
        row.cb_pairs.resize(static_cast<size_t>(width / 2));
        row.cr_pairs.resize(static_cast<size_t>(width / 2));
    }
}

int YuvPicture::source_row(const IndexedFrame& frame, int y) const {
    const int content_y = y - area_.y;
    if (content_y < 0 || content_y >= area_.height) return -1;
    // Rounds down, so the result stays below the frame height. With 200 source rows on 480,
    // content rows 0 to 2 show source row 0 and rows 3 and 4 show row 1.
    return content_y * frame.height / area_.height;
}

void YuvPicture::map_columns(int source_width) {
    // Every column starts as border; the loop then overwrites those inside the content area.
    std::fill(source_column_.begin(), source_column_.end(), static_cast<uint16_t>(source_width));
    for (int x = 0; x < area_.width; ++x) {
        source_column_[static_cast<size_t>(area_.x + x)] =
            static_cast<uint16_t>(x * source_width / area_.width);
    }
    mapped_width_ = source_width;
}

// Looks up the colours of a whole source row, then sums chroma over output column pairs through
// the column map. A negative `source_y` gives a row that is black throughout.
void YuvPicture::build_row(const IndexedFrame& frame, int source_y, ColourRow& row) const {
    // Chroma of each source pixel, the black border last.
    std::array<uint16_t, kMaxFrameWidth + 1> cb;
    // Left uninitialised: only entries 0 to `border` are filled, and the column map holds no index
    // beyond `border`.
    std::array<uint16_t, kMaxFrameWidth + 1> cr;
    const size_t border = static_cast<size_t>(frame.width);
    const YuvColour black = yuv_of(0, 0, 0);
    if (source_y < 0) {
        std::fill(row.luma.begin(), row.luma.begin() + border + 1, black.y);
        std::fill(cb.begin(), cb.begin() + border + 1, black.cb64);
        std::fill(cr.begin(), cr.begin() + border + 1, black.cr64);
    } else {
        // Byte stores may alias anything: the loops work through local pointers, or every
        // store would make the compiler fetch the buffers' addresses again.
        const uint8_t* source = &frame.pixels[static_cast<size_t>(source_y * frame.width)];
        const YuvColour* colours = colours_.data();
        uint8_t* luma = row.luma.data();
        for (size_t x = 0; x < border; ++x) {
            const YuvColour colour = colours[source[x]];
            luma[x] = colour.y;
            cb[x] = colour.cb64;
            cr[x] = colour.cr64;
        }
        luma[border] = black.y;
        cb[border] = black.cb64;
        cr[border] = black.cr64;
    }
    const uint16_t* columns = source_column_.data();
    uint16_t* cb_pairs = row.cb_pairs.data();
    uint16_t* cr_pairs = row.cr_pairs.data();
    for (size_t pair = 0; pair < row.cb_pairs.size(); ++pair) {
        const uint16_t left = columns[2 * pair];
        const uint16_t right = columns[2 * pair + 1];
        // Chroma is at most 240 * 64 = 15360, so a pair sums to at most 30720 and fits 16 bits. A
        // pair across the content's edge mixes in the border's neutral chroma.
        cb_pairs[pair] = static_cast<uint16_t>(cb[left] + cb[right]);
        cr_pairs[pair] = static_cast<uint16_t>(cr[left] + cr[right]);
    }
    row.source_y = source_y;
}

const YuvPicture::ColourRow& YuvPicture::row_for(const IndexedFrame& frame, int source_y,
                                                 ColourRow& spare, const ColourRow& other) const {
    // Looking in `other` first lets both output rows of a pair share one built row. Only `spare`
    // is ever overwritten, so a reference the caller holds to `other` keeps its contents.
    if (other.source_y == source_y) return other;
    if (spare.source_y != source_y) build_row(frame, source_y, spare);
    return spare;
}

std::span<const uint8_t> YuvPicture::convert(const IndexedFrame& frame) {
    if (frame.width != mapped_width_) map_columns(frame.width);
    for (size_t entry = 0; entry < colours_.size(); ++entry) {
        const uint8_t* dac = &frame.palette[entry * 3];
        colours_[entry] =
            yuv_of(expand_six_bits(dac[0]), expand_six_bits(dac[1]), expand_six_bits(dac[2]));
    }
    // Pixels and palette may differ from the last frame, so both cached rows are dropped. The mark
    // is -2 because -1 is a real key, the black row outside the content.
    for (ColourRow& row : rows_)
        row.source_y = -2;
    const size_t luma_stride = static_cast<size_t>(width_);
    const size_t chroma_stride = luma_stride / 2;
    const std::span<uint8_t> planes = std::span(buffers_).subspan(next_buffer_, frame_bytes_);
    // The buffer size is a multiple of the frame size, so the offset wraps exactly to 0 after the
    // last buffer.
    next_buffer_ = (next_buffer_ + frame_bytes_) % buffers_.size();
    uint8_t* luma = planes.data();
    // At 320×240 Cb starts at byte 76800 and Cr at 96000, each chroma plane being 160×120.
    uint8_t* cb = luma + luma_stride * static_cast<size_t>(height_);
    uint8_t* cr = cb + chroma_stride * static_cast<size_t>(height_ / 2);

    const uint16_t* columns = source_column_.data();
    // No output row maps to -2, so the first row is always written out and never copied from
    // before the plane.
    int previous_row = -2;
    std::pair<int, int> previous_pair{-2, -2};
    for (int y = 0; y < height_; y += 2) {
        const int upper_y = source_row(frame, y);
        const int lower_y = source_row(frame, y + 1);
        // Each of the two rows may already be built from the pair above.
        const ColourRow& upper = row_for(frame, upper_y, rows_[0], rows_[1]);
        const ColourRow& lower =
            row_for(frame, lower_y, &upper == &rows_[0] ? rows_[1] : rows_[0], upper);

        // Output rows that show the same source row as the row above are its copies.
        for (const ColourRow* row : {&upper, &lower}) {
            if (row->source_y == previous_row) {
                std::memcpy(luma, luma - luma_stride, luma_stride);
            } else {
                const uint8_t* source = row->luma.data();
                for (size_t x = 0; x < luma_stride; ++x)
                    luma[x] = source[columns[x]];
                previous_row = row->source_y;
            }
            luma += luma_stride;
        }
        const std::pair<int, int> pair{upper_y, lower_y};
        // Chroma depends on both source rows, so it is copied only when the whole pair repeats.
        // For 200 rows on 480 the pairs begin (0,0), (0,1), (1,2); runs of (-1,-1) in the border
        // are copied.
        if (pair == previous_pair) {
            std::memcpy(cb, cb - chroma_stride, chroma_stride);
            std::memcpy(cr, cr - chroma_stride, chroma_stride);
        } else {
            const uint16_t* upper_cb = upper.cb_pairs.data();
            const uint16_t* lower_cb = lower.cb_pairs.data();
            const uint16_t* upper_cr = upper.cr_pairs.data();
            const uint16_t* lower_cr = lower.cr_pairs.data();
            for (size_t x = 0; x < chroma_stride; ++x) {
                // The sum holds four values in 1/64 steps, so the shift by 8 divides by 4 * 64:
                // four neutral values make 32768, which gives 128.
                cb[x] = average_of_four(uint32_t{upper_cb[x]} + lower_cb[x]);
                cr[x] = average_of_four(uint32_t{upper_cr[x]} + lower_cr[x]);
            }
            previous_pair = pair;
        }
        cb += chroma_stride;
        cr += chroma_stride;
    }
    return planes;
}

}  // namespace retrace
