// Shots of chosen frames into a directory as frame-NNNNN.png.
#pragma once

#include <string>
#include <vector>

#include "host/core/frame_list.hpp"
#include "host/core/host_run.hpp"
#include "host/output/safe_file.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

class ShotWriter : public FrameOutput {
  public:
    ShotWriter(FrameList frames, std::string directory);
    // Throws HostError when the directory cannot take files; checked before any frame runs.
    void open() override;
    // Writes the shot if `frame` is wanted, kept in its temporary until the run's files are
    // committed; throws HostError when the write fails.
    void capture(const VirtualPc& pc, uint32_t frame) override;
    void finish() override { finished_ = true; }
    // Every shot made is put in place. Throws HostError.
    void commit() override;
    // The run failed: no shot replaces anything.
    void abandon() override { made_.clear(); }
    // After a run that ended before some of the frames asked for: one line naming them.
    // Empty when every shot was taken or the run did not end well.
    std::string unreached() const;

  private:
    FrameList frames_;
    std::string directory_;
    IndexedFrame picture_;
    std::vector<FinishedFile> made_;
    uint32_t last_seen_ = 0;
    bool finished_ = false;
};

}  // namespace retrace
