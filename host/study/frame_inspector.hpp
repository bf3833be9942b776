// --inspect: a headless run that records where every byte came from and reports one frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/core/host_run.hpp"
#include "host/core/inspect_request.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/frame_facts.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// Runs on the virtual clock only until the last frame the request needs; `demo` runs with
// recording_writes.
class FrameInspector : public FrontEnd {
  public:
    FrameInspector(const InspectRequest& request, const DemoProgram& demo);

    void retrace(VirtualPc& pc, uint32_t frame) override;

    // The one line of facts; throws HostError when the run ended before a frame it needs or
    // the pixel lies outside the frame.
    std::string report() const;

  private:
    uint32_t last_needed() const;

    InspectRequest request_;
    const DemoProgram& demo_;
    Scene scene_ = Scene::kOpening;
    uint32_t scene_start_ = 1;
    DacEntries previous_dac_{};
    std::optional<std::string> facts_;
    std::optional<std::string> origin_;
    std::string pixel_problem_;
    std::unique_ptr<IndexedFrame> against_;
    std::unique_ptr<IndexedFrame> picture_;
    std::optional<uint32_t> differing_;
    std::string difference_;
    uint32_t last_frame_ = 0;
};

// --inspect on the command line: the demo's run, then the line on stderr. Returns the exit code.
int run_inspect(const RunSettings& settings, const InspectRequest& request,
                std::span<FrameOutput* const> outputs);

}  // namespace retrace
