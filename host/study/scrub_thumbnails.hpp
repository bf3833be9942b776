// Hovering the scrub bar: the frame under the pointer in small, made by a silent run of its own
// to that frame and kept, so that going back over the bar costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/core/host_run.hpp"
#include "host/study/scrub_bar.hpp"

namespace retrace {

// A thumbnail's size in dots of the overlay's scale: 4:3, as the picture is shown.
inline constexpr int kThumbnailDotsWide = 80;
inline constexpr int kThumbnailDotsHigh = 60;

// Frame `frame` in small: `width` × `height` RGB24 pixels, as the picture is scaled.
struct ScrubThumbnail {
    std::span<const uint8_t> rgb;
    uint32_t frame = 0;
    int width = 0;
    int height = 0;
};

// Where the thumbnail of the frame at column `x` stands on a canvas `canvas_width` wide: above
// the bar's rectangle, centred on the column as far as the canvas allows with its outline.
OverlayRect thumbnail_rect(const ScrubBar& bar, int x, int canvas_width);

class ScrubThumbnails {
  public:
    // Up to `kept` thumbnails are kept; a new one takes the place of the one used longest ago.
    explicit ScrubThumbnails(size_t kept = 32);

    // The thumbnail of `frame` at `width` × `height`, when one was made; null otherwise.
    const ScrubThumbnail* find(uint32_t frame, int width, int height);
    // Makes it by a run of `repeat` to `frame` (a studied run's RunSoFar::repeat()); null when
    // that run ended before it, which is no failure of the run: nothing is said.
    const ScrubThumbnail* make(RunSettings repeat, uint32_t frame, int width, int height);
    // A key reached the program at `frame`: the thumbnails from there on may show another run.
    void forget_from(uint32_t frame);

  private:
    struct Kept {
        ScrubThumbnail shown;
        std::vector<uint8_t> rgb;
        uint64_t used = 0;
    };

    std::vector<Kept> kept_;
    uint64_t uses_ = 0;
};

}  // namespace retrace
