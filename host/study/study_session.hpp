// Study mode on any front end: which frames are seen, when to hold, when to seek, the DAC walk.
#pragma once

#include <cstdint>
#include <vector>

#include "host/study/demo_program.hpp"
#include "host/study/study_controller.hpp"
#include "host/study/study_overlay.hpp"
#include "platform/dac.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

class StudySession {
  public:
    explicit StudySession(bool study);

    StudyController& controller() { return controller_; }
    const StudyController& controller() const { return controller_; }

    // Retrace `frame` begins: notes its DAC; false while the run passes unseen towards a
    // target, on the virtual clock, with no keys of the user's.
    bool seen(const VirtualPc& pc, uint32_t frame);
    // Whether D's walk to the next change of the DAC is under way.
    bool walking() const { return walking_to_dac_change_; }
    // Whether the front end keeps `frame` on screen and waits for keys.
    bool holding(uint32_t frame) const;
    // After the keys of a held or played frame: returns to run on (unseen up to a later target),
    // or throws SeekTo to replay from frame 1 up to an earlier one.
    void leave(uint32_t frame);
    // The program ended after the last frame seen; a target past it settles there.
    void ended();

    // The DAC as retrace `frame` began, and as the one before began (frame 1's own for frame 1).
    const DacEntries& dac() const { return dac_; }
    const DacEntries& previous_dac() const { return previous_dac_; }

    // The overlay's facts of retrace `frame` as it begins, where the sequence stands then, and
    // of the keys as they stand now.
    void note_frame(OverlayFacts& facts, const VirtualPc& pc, uint32_t frame,
                    SequencePosition position) const;
    void note_controls(OverlayFacts& facts) const;

  private:
    // D was pressed and the run stands at its target: the walk begins from there.
    bool walk_asked_at(uint32_t frame) const;
    void begin_walk(uint32_t frame);

    StudyController controller_;
    uint32_t last_frame_ = 0;
    uint32_t unseen_until_ = 0;    // frames before it pass unseen
    uint32_t run_last_frame_ = 0;  // once the program has ended: its last frame
    bool walking_to_dac_change_ = false;
    DacEntries walk_from_{};
    DacEntries dac_{};
    DacEntries previous_dac_{};
    std::vector<uint8_t> dac_changes_;  // by frame, as far as any run has seen
};

}  // namespace retrace
