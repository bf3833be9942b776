// yuv420p by table lookup: one BT.709 colour per DAC entry, each distinct row built once.
#include "host/yuv_picture.hpp"

#include <cmath>
#include <cstring>
#include <utility>

#include "host/png_shot.hpp"

namespace retrace {
namespace {

// Green takes what red and blue leave, 0.7152, so the weights add up to 1 and white reaches the
// full luma of 235.
constexpr double kRedWeight = 0.2126;
constexpr double kBlueWeight = 0.0722;
constexpr double kGreenWeight = 1.0 - kRedWeight - kBlueWeight;

}  // namespace

// Chroma is kept at 64 times its value, so that four pixels can be averaged before rounding to a
// byte. Pure blue gives y 32, cb 240 × 64 = 15360 and cr 7535.
YuvColour yuv_of(uint8_t red, uint8_t green, uint8_t blue) {
    const double luma = kRedWeight * red + kGreenWeight * green + kBlueWeight * blue;
    // Limited range: luma over 16..235, chroma over 16..240 around 128.
    const double y = 16.0 + 219.0 * luma / 255.0;
    // Blue minus luma is at most 1 - kBlueWeight of full scale, so dividing by twice that bounds
    // it to half of full scale either way, and cb stays within 16 to 240. Red works the same way
    // for cr.
    const double cb = 128.0 + 224.0 * (blue - luma) / (2.0 * (1.0 - kBlueWeight)) / 255.0;
    const double cr = 128.0 + 224.0 * (red - luma) / (2.0 * (1.0 - kRedWeight)) / 255.0;
    return {static_cast<uint8_t>(std::lround(y)), static_cast<uint16_t>(std::lround(cb * 64.0)),
            static_cast<uint16_t>(std::lround(cr * 64.0))};
}

// The planes lie in one buffer: full-size luma, then cb and cr at half the width and height. For
// 640 × 480 that is 307200 + 2 × 76800 bytes. Width and height must be even. A source column of -1
// marks the border.
YuvPicture::YuvPicture(int width, int height)
    : width_(width),
      height_(height),
      area_(content_area(width, height)),
      planes_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2),
      source_column_(static_cast<size_t>(width), -1),
      top_entries_(static_cast<size_t>(width), kBorder),
      bottom_entries_(static_cast<size_t>(width), kBorder) {
    // The border's colour sits just past the DAC entries, so convert can refill those for each
    // frame without touching it.
    colours_[kBorder] = yuv_of(0, 0, 0);
}

// Rows above or below the picture give -1. Inside, the division rounds down: with 200 source rows
// over 1080, content row 540 shows source row 100.
int YuvPicture::source_row(const IndexedFrame& frame, int y) const {
    const int content_y = y - area_.y;
    if (content_y < 0 || content_y >= area_.height) return -1;
    return content_y * frame.height / area_.height;
}

// Only columns inside the picture are set; those beside it keep their -1. With 320 source columns
// over 1440, x 4 shows column 0 and x 5 shows column 1.
void YuvPicture::map_columns(int source_width) {
    for (int x = 0; x < area_.width; ++x) {
        source_column_[static_cast<size_t>(area_.x + x)] =
            static_cast<int16_t>(x * source_width / area_.width);
    }
    mapped_width_ = source_width;
}

// The row is built as colour indices, not colours, so luma and chroma can both be looked up from
// the same entries.
void YuvPicture::build_entries(const IndexedFrame& frame, int source_y, uint16_t* out) const {
    if (source_y < 0) {
        std::fill(out, out + width_, kBorder);
        return;
    }
    const uint8_t* source = &frame.pixels[static_cast<size_t>(source_y * frame.width)];
    for (const int16_t column : source_column_)
        *out++ = column < 0 ? kBorder : source[column];
}

// Each chroma sample covers two columns of two rows. Reading x + 1 relies on the even width.
void YuvPicture::build_chroma_row(const uint16_t* top, const uint16_t* bottom, uint8_t* cb,
                                  uint8_t* cr) const {
    for (int x = 0; x < width_; x += 2) {
        const YuvColour& a = colours_[top[x]];
        const YuvColour& b = colours_[top[x + 1]];
        const YuvColour& c = colours_[bottom[x]];
        const YuvColour& d = colours_[bottom[x + 1]];
        *cb++ = average_of_four(uint32_t{a.cb64} + b.cb64 + c.cb64 + d.cb64);
        *cr++ = average_of_four(uint32_t{a.cr64} + b.cr64 + c.cr64 + d.cr64);
    }
}

// The span returned points into planes_, so the next call overwrites it. The palette is converted
// anew for each frame, while the column map is kept until the source width changes.
std::span<const uint8_t> YuvPicture::convert(const IndexedFrame& frame) {
    if (frame.width != mapped_width_) map_columns(frame.width);
    for (size_t entry = 0; entry < kBorder; ++entry) {
        const uint8_t* dac = &frame.palette[entry * 3];
        colours_[entry] =
            yuv_of(expand_six_bits(dac[0]), expand_six_bits(dac[1]), expand_six_bits(dac[2]));
    }
    const size_t luma_stride = static_cast<size_t>(width_);
    const size_t chroma_stride = luma_stride / 2;
    uint8_t* luma = planes_.data();
    uint8_t* cb = luma + luma_stride * static_cast<size_t>(height_);
    uint8_t* cr = cb + chroma_stride * static_cast<size_t>(height_ / 2);

    uint16_t* top = top_entries_.data();
    uint16_t* bottom = bottom_entries_.data();
    // -2 stands for no row yet. It has to differ from -1, which is a real border row. It also
    // makes the first row and the first pair be built, as there is nothing above them to copy.
    int top_row = -2;
    int bottom_row = -2;
    int previous_row = -2;
    std::pair<int, int> previous_pair{-2, -2};
    for (int y = 0; y < height_; y += 2) {
        const int upper = source_row(frame, y);
        const int lower = source_row(frame, y + 1);
        if (upper != top_row) {
            // When enlarging, a pair often begins with the row the last one ended on. After rows 4
            // and 5, a pair 5 and 6 swaps the buffers and builds only row 6.
            if (upper == bottom_row) {
                std::swap(top, bottom);
                std::swap(top_row, bottom_row);
            } else {
                build_entries(frame, upper, top);
                top_row = upper;
            }
        }
        // This is checked after the top row is settled: if both output rows show the same source
        // row, the bottom buffer is not needed and lower_entries points at the top one.
        if (lower != bottom_row && lower != top_row) {
            build_entries(frame, lower, bottom);
            bottom_row = lower;
        }
        const uint16_t* lower_entries = lower == top_row ? top : bottom;

        // Output rows that show the same source row as the row above are its copies.
        using RowEntries = std::pair<int, const uint16_t*>;
        for (const auto& [row, entries] :
             {RowEntries{upper, top}, RowEntries{lower, lower_entries}}) {
            // previous_row carries over from one pair to the next, so a source row repeated across
            // that boundary is copied as well.
            if (row == previous_row) {
                std::memcpy(luma, luma - luma_stride, luma_stride);
            } else {
                for (int x = 0; x < width_; ++x)
                    luma[x] = colours_[entries[x]].y;
                previous_row = row;
            }
            luma += luma_stride;
        }
        const std::pair<int, int> pair{upper, lower};
        // Chroma depends on both rows, so it is copied only when the whole pair is the same as the
        // one before; 5, 5 after 4, 5 has to be averaged again.
        if (pair == previous_pair) {
            std::memcpy(cb, cb - chroma_stride, chroma_stride);
            std::memcpy(cr, cr - chroma_stride, chroma_stride);
        } else {
            build_chroma_row(top, lower_entries, cb, cr);
            previous_pair = pair;
        }
        cb += chroma_stride;
        cr += chroma_stride;
    }
    return planes_;
}

}  // namespace retrace
