// The frames of a straight headless run whose DAC differs from the frame before: what the scrub
// bar's ticks and the DAC-change seeks must agree with.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/host_run.hpp"
#include "host/study/demo_program.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace::testing {

inline std::vector<uint32_t> dac_changes(DosTime time) {
    class Changes : public FrameOutput {
      public:
        void capture(const VirtualPc& pc, uint32_t frame) override {
            if (frame > 1 && pc.dac().entries() != last_) frames.push_back(frame);
            last_ = pc.dac().entries();
        }
        std::vector<uint32_t> frames;

      private:
        DacEntries last_{};
    } changes;
    FrameOutput* outputs[] = {&changes};
    RunSettings settings;
    settings.pinned_time = time;
    DemoProgram demo;
    run_headless(settings, demo.entry(), outputs);
    return changes.frames;
}

}  // namespace retrace::testing
