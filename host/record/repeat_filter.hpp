// Which frames show exactly the picture of the frame before, so a video can leave them out.
#pragma once

#include <memory>

#include "platform/scan_out.hpp"

namespace retrace {

class RepeatFilter {
  public:
    RepeatFilter() : last_(std::make_unique<IndexedFrame>()) {}

    // True when `frame` has the size, pixels and DAC of the frame before; otherwise it
    // becomes the frame the next one is compared with. The first frame never repeats.
    bool repeats(const IndexedFrame& frame);

  private:
    std::unique_ptr<IndexedFrame> last_;
    bool seen_ = false;
};

}  // namespace retrace
