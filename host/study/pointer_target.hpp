// What lies under the pointer while studying: a DAC swatch, a frame on the scrub bar, or a pixel
// of the picture; asked of the overlay's layout, the same on every device.
#pragma once

#include <cstdint>

#include "host/study/front_end_device.hpp"

namespace retrace {

struct PointerTarget {
    enum class Kind { kNothing, kSwatch, kScrubBar, kPicture };
    Kind kind = Kind::kNothing;
    uint8_t entry = 0;   // the swatch's DAC entry
    uint32_t frame = 0;  // the frame under the scrub bar's point
    int x = 0;           // the picture's own pixel
    int y = 0;

    bool operator==(const PointerTarget&) const = default;
};

// With `overlay` the overlay's panels lie over the picture and take the pointer first; the
// picture is `picture_width` × `picture_height`, drawn into the canvas's centred 4:3 area.
PointerTarget pointer_target(const PointerState& pointer, bool overlay, uint32_t total,
                             int picture_width, int picture_height);

}  // namespace retrace
