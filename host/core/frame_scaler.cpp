// Nearest-neighbour scaling by integer arithmetic, each source row built once per frame.
#include "host/core/frame_scaler.hpp"

#include <cstring>

namespace retrace {

ContentArea content_area(int width, int height) {
    ContentArea area;
    // The ratios are compared by cross-multiplying, without fractions. For 1920×1080, 5760 >=
    // 4320, so the height sets the size: 1440×1080, with x = 240.
    if (width * 3 >= height * 4) {
        area.height = height;
        area.width = height * 4 / 3;
    } else {
        area.width = width;
        area.height = width * 3 / 4;
    }
    area.x = (width - area.width) / 2;
    area.y = (height - area.height) / 2;
    return area;
}

// The buffer starts out black and scale() writes only inside the content area, so the borders
// never need clearing. `area_` must be declared before `source_column_`, whose size comes from it.
FrameScaler::FrameScaler(int width, int height)
    : width_(width),
      area_(content_area(width, height)),
      rgb_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0),
      source_column_(static_cast<size_t>(area_.width), 0) {}

void FrameScaler::map_columns(int source_width) {
    for (int x = 0; x < area_.width; ++x) {
        // With 320 columns into 1600, x = 0..4 give column 0 and x = 5 gives 1. As x stays below
        // the area's width, the result stays below source_width.
        source_column_[static_cast<size_t>(x)] =
            static_cast<uint16_t>(x * source_width / area_.width);
    }
    mapped_width_ = source_width;
}

void FrameScaler::build_row(const IndexedFrame& frame, int source_y, uint8_t* out) const {
    const uint8_t* source = &frame.pixels[static_cast<size_t>(source_y * frame.width)];
    for (const uint16_t column : source_column_) {
        const uint8_t* colour = &colours_[source[column] * 3u];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out += 3;
    }
}

std::span<const uint8_t> FrameScaler::scale(const IndexedFrame& frame) {
    // The column map depends only on the source width, so it is rebuilt just when that changes;
    // the initial 0 makes the first frame build it.
    if (frame.width != mapped_width_) map_columns(frame.width);
    for (size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = expand_six_bits(frame.palette[i]);
    const size_t stride = static_cast<size_t>(width_) * 3;
    const size_t row_bytes = static_cast<size_t>(area_.width) * 3;
    uint8_t* first =
        &rgb_[static_cast<size_t>(area_.y) * stride + static_cast<size_t>(area_.x) * 3];
    // No source row is -1, so the first output row is built and the copy below never reaches above
    // the content area.
    int built_y = -1;
    for (int y = 0; y < area_.height; ++y) {
        uint8_t* out = first + static_cast<size_t>(y) * stride;
        // Never decreases as y grows, so comparing with the last row built finds every repeat: 200
        // rows into 1200 build one row in six.
        const int source_y = y * frame.height / area_.height;
        // Rows that show the same source row are copies of the one above.
        if (source_y == built_y) {
            std::memcpy(out, out - stride, row_bytes);
        } else {
            build_row(frame, source_y, out);
            built_y = source_y;
        }
    }
    return rgb_;
}

}  // namespace retrace
