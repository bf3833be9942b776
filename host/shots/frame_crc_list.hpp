// --frame-crc: one CRC-32 per frame of the colours a shot stores, a cheap frame-by-frame diff.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/core/host_run.hpp"
#include "host/output/safe_file.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// The list `N CRC` of every frame, N from 0 as shots number them, CRC as 8 lowercase hex digits.
// It replaces a file already there only when the whole run has succeeded.
class FrameCrcList : public FrameOutput {
  public:
    explicit FrameCrcList(std::string path);

    // Creates the output, so that a bad path fails before any frame runs. Throws HostError.
    void open() override;
    // Retrace `frame` begins: its line is written. Throws HostError.
    void capture(const VirtualPc& pc, uint32_t frame) override;
    // The run is over and succeeded: the list is finished, then put in place. Throw HostError.
    void finish() override;
    void commit() override;
    void abandon() override { file_.reset(); }

  private:
    std::string path_;
    std::optional<SafeFile> file_;
    // Holds repeat a frame for seconds: a frame equal to the one before keeps its CRC.
    std::unique_ptr<IndexedFrame> picture_;
    std::unique_ptr<IndexedFrame> previous_;
    uint32_t previous_crc_ = 0;
};

}  // namespace retrace
