// The headless host: a virtual clock on which retraces come back to back, as fast as they go.
#pragma once

#include "host/options.hpp"
#include "host/output/frame_crc.hpp"
#include "host/recording.hpp"
#include "host/scripted_keys.hpp"
#include "host/shot_writer.hpp"
#include "platform/machine_host.hpp"

namespace retrace {

class HeadlessHost : public MachineHost {
  public:
    explicit HeadlessHost(const Options& options);

    // Frame 0: the screen and keys before the program starts.
    void start(VirtualPc& pc);
    void vertical_retrace(VirtualPc& pc, uint32_t frame) override;
    DosTime time_of_day() override;
    void console_output(char character) override;

    ShotWriter& shots() { return shots_; }
    Recording& recording() { return recording_; }
    FrameCrcList& frame_crcs() { return frame_crcs_; }

  private:
    std::optional<DosTime> pinned_time_;
    ScriptedKeys keys_;
    ShotWriter shots_;
    Recording recording_;
    FrameCrcList frame_crcs_;
};

// Runs the demo headless as the options say; returns the process exit code.
int run_headless(const Options& options);

}  // namespace retrace
