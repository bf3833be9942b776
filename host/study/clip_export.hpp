// Study mode's E: frames A..B made again by a silent run on the virtual clock, as an animated PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/apng_writer.hpp"
#include "host/core/clip_range.hpp"
#include "host/core/host_run.hpp"

namespace retrace {

// Told after each frame of the clip is written.
class ClipProgress {
  public:
    virtual ~ClipProgress() = default;
    virtual void clip_frame(uint32_t written, uint32_t of) = 0;
};

struct ExportedClip {
    std::vector<uint8_t> apng;  // empty when the clip could not be made
    std::string failure;        // then: why, in one line
};

// `repeat` (a studied run's RunSoFar::repeat()) run again from frame 1 to `clip.last`, frames
// `clip.first` to `clip.last` written at 640×480: the same file as `--from --to --record x.apng`
// with the same time and keys makes, when `deflate` is zlib's.
ExportedClip export_clip(RunSettings repeat, ClipRange clip, ApngDeflate deflate,
                         ClipProgress& progress);

}  // namespace retrace
