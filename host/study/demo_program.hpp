// The demo on storage the front end holds, so that study mode can read where the run stands.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/demo.hpp"
#include "driver/demo_storage.hpp"
#include "driver/scene_table.hpp"
#include "platform/program.hpp"

namespace retrace {

// Where the sequence stands: its scene and its step, counted from 1 over the whole run; step 0
// before the first run has begun.
struct SequencePosition {
    Scene scene = Scene::kOpening;
    uint16_t step = 0;
};

class DemoProgram {
  public:
    // Each run, again after a seek, starts on fresh storage, all zero, as the program's own.
    ProgramEntry entry() {
        return [this](VirtualPc& pc) {
            storage_ = std::make_unique<DemoStorage>();
            run_demo(pc, *storage_);
        };
    }

    // Read as a retrace begins; after the end the last run's position stays.
    SequencePosition position() const {
        if (!storage_) return {};
        return {storage_->current_scene, storage_->current_step};
    }
    // The storage of the run under way, or of the last one; none before the first.
    const DemoStorage* storage() const { return storage_.get(); }

  private:
    std::unique_ptr<DemoStorage> storage_;
};

}  // namespace retrace
