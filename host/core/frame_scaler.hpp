// Indexed frames to RGB24 at a chosen size: 4:3 content, centred, nearest neighbour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/scan_out.hpp"

namespace retrace {

// Where the 4:3 picture stands inside the output; the rest stays black.
struct ContentArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 area that fits `width` × `height`, centred.
ContentArea content_area(int width, int height);

class FrameScaler {
  public:
    FrameScaler(int width, int height);

    // Output pixel (x, y) of the content shows source pixel (x·w / W, y·h / H), all integer,
    // so 320×200 into 1600×1200 is an exact 5×6 replication. Colours expand the DAC's 6 bits
    // as the shots do. The result stays valid until the next call.
    std::span<const uint8_t> scale(const IndexedFrame& frame);

    const ContentArea& area() const { return area_; }

  private:
    void map_columns(int source_width);
    void build_row(const IndexedFrame& frame, int source_y, uint8_t* out) const;

    int width_;
    ContentArea area_;
    std::vector<uint8_t> rgb_;
    std::vector<uint16_t> source_column_;  // per content column
    int mapped_width_ = 0;
    std::array<uint8_t, 256 * 3> colours_{};
};

}  // namespace retrace
