// Shots of chosen frames into a directory as frame-NNNNN.png.
#pragma once

#include <string>

#include "host/frame_list.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

class ShotWriter {
  public:
    ShotWriter(FrameList frames, std::string directory);
    // Throws HostError when the directory cannot take files; checked before any frame runs.
    void check_directory() const;
    // Writes the shot if `frame` is wanted; throws HostError when the write fails.
    void capture(const VirtualPc& pc, uint32_t frame);
    bool empty() const { return frames_.empty(); }

  private:
    FrameList frames_;
    std::string directory_;
    IndexedFrame picture_;
};

}  // namespace retrace
