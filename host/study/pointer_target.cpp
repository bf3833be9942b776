// Hit-testing the overlay's swatches and scrub bar, then the scaled picture beneath them.
#include "host/study/pointer_target.hpp"

#include "host/core/frame_scaler.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {

PointerTarget pointer_target(const PointerState& pointer, bool overlay, uint32_t total,
                             int picture_width, int picture_height) {
    const int width = pointer.canvas_width;
    const int height = pointer.canvas_height;
    if (pointer.x < 0 || pointer.y < 0 || pointer.x >= width || pointer.y >= height) return {};
    const ContentArea area = content_area(width, height);
    if (overlay) {
        if (const auto entry = swatch_at(pointer.x, pointer.y, width, height))
            return {.kind = PointerTarget::Kind::kSwatch, .entry = *entry};
        const ScrubBar bar = scrub_bar_of(width, height, total);
        if (bar.covers(pointer.x, pointer.y))
            return {.kind = PointerTarget::Kind::kScrubBar, .frame = bar.frame_at(pointer.x)};
    }
    // The source pixel that covers output pixel (x, y) of the area: (x·w / W, y·h / H).
    const int x = pointer.x - area.x;
    const int y = pointer.y - area.y;
    if (x < 0 || y < 0 || x >= area.width || y >= area.height || picture_width <= 0) return {};
    return {.kind = PointerTarget::Kind::kPicture,
            .x = static_cast<int>(int64_t{x} * picture_width / area.width),
            .y = static_cast<int>(int64_t{y} * picture_height / area.height)};
}

}  // namespace retrace
