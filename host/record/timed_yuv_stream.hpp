// The recorder's .mp4 input: yuv420p frames in NUT, repeated frames left out, each frame timed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/record/nut_stream.hpp"
#include "host/record/repeat_filter.hpp"
#include "host/record/yuv_picture.hpp"
#include "platform/adapter_timing.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// The adapter's refresh in lowest terms: a frame lasts 1796 ticks of 1/125875 s.
inline constexpr uint32_t kVgaTicksPerFrame = kFrameTicks;
inline constexpr uint32_t kVgaTicksPerSecond = kTicksPerSecond;

// What goes into the stream for one frame: its header, then its planes.
struct TimedFrame {
    std::span<const uint8_t> header;
    std::span<const uint8_t> picture;
};

class TimedYuvStream {
  public:
    // Every picture stays unchanged through the next `queued` pictures, which may wait to be
    // handed on, and then until `held_bytes` more bytes of pictures have followed it: what a
    // pipe that refers to our pages may hold before the reader takes it.
    // Times count frames of the adapter's rate, or of 1/`rate` s when `rate` is given; with
    // `keep_repeats` every frame is sent.
    TimedYuvStream(int width, int height, size_t held_bytes, int queued, uint32_t rate = 0,
                   bool keep_repeats = false);

    std::span<const uint8_t> opening() const { return nut_.opening(); }

    // Frame `index` (counted from 0, its time in frames): nothing when it shows the
    // picture of the frame before and repeats are left out. The header stays valid until the
    // next call.
    std::optional<TimedFrame> frame(uint32_t index, const IndexedFrame& frame);

    // After `frames` frames: the picture last sent once more at the time of the last frame,
    // when that frame was left out, so the stream lasts all of them.
    std::optional<TimedFrame> closing(uint32_t frames);

    uint32_t frames_sent() const { return sent_; }

  private:
    TimedFrame timed(uint32_t index);

    YuvPicture picture_;
    NutStream nut_;
    RepeatFilter repeats_;
    std::span<const uint8_t> last_picture_;
    bool keep_repeats_;
    uint32_t last_index_ = 0;
    uint32_t sent_ = 0;
};

}  // namespace retrace
