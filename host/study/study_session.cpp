// Reaching the frame study mode asks for: forward by running on, back by a fresh exact run.
#include "host/study/study_session.hpp"

#include <limits>

#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"

namespace retrace {

// Room for a whole run's frames, so that no frame of one allocates.
StudySession::StudySession(bool study)
    : controller_(study), dac_changes_(kFramesOfWholeRun + 1, 0) {}

bool StudySession::seen(const VirtualPc& pc, uint32_t frame) {
    last_frame_ = frame;
    // Frame 1 has no frame before it, so nothing counts as changed.
    previous_dac_ = frame <= 1 ? pc.dac().entries() : dac_;
    dac_ = pc.dac().entries();
    if (frame < dac_changes_.size()) dac_changes_[frame] = dac_ != previous_dac_;
    if (walking_to_dac_change_) {
        if (dac_ == walk_from_) return false;
        walking_to_dac_change_ = false;
        controller_.settle_at(frame);
        unseen_until_ = frame;
    }
    if (walk_asked_at(frame)) begin_walk(frame);
    // A pause on the DOS screen after the end (Space, F9) holds it where it stands: it is no
    // frame of the run to go back to, and a replay to it would never arrive.
    if (run_last_frame_ != 0 && frame > run_last_frame_ && controller_.paused() &&
        controller_.target() > run_last_frame_ && !controller_.dac_change_requested())
        controller_.settle_at(frame);
    // Past the end of the run the only way to an earlier target is back.
    if (controller_.paused() && controller_.target() < frame) leave(frame);
    return frame >= unseen_until_;
}

bool StudySession::walk_asked_at(uint32_t frame) const {
    return controller_.paused() && controller_.dac_change_requested() &&
           controller_.target() == frame;
}

void StudySession::begin_walk(uint32_t frame) {
    controller_.take_dac_change_request();
    // A run that has ended has no frame after its last to walk to: the walk stops there.
    if (run_last_frame_ != 0 && frame >= run_last_frame_) {
        controller_.settle_at(run_last_frame_);
        return;
    }
    walking_to_dac_change_ = true;
    walk_from_ = dac_;
    unseen_until_ = std::numeric_limits<uint32_t>::max();
}

bool StudySession::holding(uint32_t frame) const {
    return controller_.paused() && controller_.target() == frame &&
           !controller_.dac_change_requested();
}

void StudySession::leave(uint32_t frame) {
    if (!controller_.paused()) return;
    // The walk starts from the target, once a seek has reached it.
    if (walk_asked_at(frame)) {
        begin_walk(frame);
        if (walking_to_dac_change_) return;
    }
    const uint32_t target = controller_.target();
    if (target == frame) return;
    unseen_until_ = target;
    if (target < frame) throw SeekTo{target};
}

void StudySession::ended() {
    const uint32_t last_frame = last_frame_;
    if (walking_to_dac_change_) {
        walking_to_dac_change_ = false;
        controller_.settle_at(last_frame);
    }
    controller_.run_ended_at(last_frame);
    run_last_frame_ = last_frame;
    unseen_until_ = 0;
}

void StudySession::note_frame(OverlayFacts& facts, const VirtualPc& pc, uint32_t frame,
                              SequencePosition position) const {
    facts.frame = frame;
    facts.total = controller_.total();
    // Outside the sequence (the DOS prompt, the end) the last scene stays named.
    if (position.step != 0) {
        facts.scene = position.scene;
        facts.step = position.step;
    }
    facts.video_mode = video_mode_name(pc);
    facts.screen = screen_kind(pc);
    facts.polls = pc.keyboard().reads();
    facts.dac = &dac_;
    facts.previous_dac = &previous_dac_;
    facts.dac_changes = dac_changes_;
}

void StudySession::note_controls(OverlayFacts& facts) const {
    facts.paused = controller_.paused();
    facts.typed_frame = controller_.typing_frame()
                            ? std::optional<uint32_t>(controller_.typed_frame())
                            : std::nullopt;
    facts.mark = controller_.mark();
    facts.mark_b = controller_.mark_b();
    facts.panel = controller_.panel();
    facts.panel_page = controller_.panel_page();
    facts.hint = controller_.hint_shown();
}

}  // namespace retrace
