// Study mode's keys turned into where the run should stand: paused, playing, or a target frame.
#pragma once

#include <cstdint>
#include <optional>

#include "host/core/clip_range.hpp"
#include "host/study/study_keys.hpp"
#include "host/study/study_panel.hpp"
#include "host/study/view_kind.hpp"

namespace retrace {

class StudyController {
  public:
    // `study`: start studying, paused on frame 1, the overlay shown.
    explicit StudyController(bool study);

    // A key went down at `frame`, the frame on screen. Returns whether the key is the host's;
    // while studying every key is.
    bool key_down(HidUsage key, bool shift, uint32_t frame);

    bool studying() const { return studying_; }
    // Whether study mode does anything with `key` going down now; it takes every key anyway.
    bool answers(HidUsage key) const { return typing_ || study_action_of(key).has_value(); }
    bool paused() const { return studying_ && paused_; }
    bool overlay_shown() const { return studying_ && overlay_; }
    // While paused: the frame to show; every step counts from the last target, so quick
    // presses add up before the run has caught up with them.
    uint32_t target() const { return target_; }
    // "Go to" being typed, and its number so far (0 before the first digit).
    bool typing_frame() const { return typing_; }
    uint32_t typed_frame() const { return typed_; }

    // The frames known so far: the last frame of a run that has ended, or a whole run's.
    uint32_t total() const { return total_; }
    void run_ended_at(uint32_t last_frame);

    // The frame M marked as A, for comparing frames and choosing clips; it stays through seeks.
    std::optional<uint32_t> mark() const { return mark_; }
    // The frame B marked, the clip's other end; it stays through seeks as well.
    std::optional<uint32_t> mark_b() const { return mark_b_; }
    // The clip E takes standing at `frame`: A to B in either order, or A to `frame` while B is
    // unset; none while A is unset.
    std::optional<ClipRange> marked_clip(uint32_t frame) const;
    // The view chosen with V, and whether X shows the differences from A over it; only while
    // studying.
    ViewKind view() const { return studying_ ? view_ : ViewKind::kPicture; }
    bool difference_shown() const { return studying_ && difference_; }

    // While paused, the pointer on the scrub bar, W: frame `frame` is shown next, exactly.
    void go_to_frame(uint32_t frame) { go_to(frame); }

    // The panel open and its page; a panel's key shows its next page, and after the last page
    // closes it. How many pages there are depends on the canvas: `set_panel_pages` says.
    StudyPanel panel() const { return panel_; }
    int panel_page() const { return panel_page_; }
    void set_panel_pages(int pages);
    // The one-line hint naming the help and the way out: from the first time study mode opens
    // until a key goes down or `hide_hint`.
    bool hint_shown() const { return studying_ && hint_; }
    void hide_hint() { hint_ = false; }

    // One-shot requests, cleared by reading.
    bool take_palette_request();
    // E was pressed; the clip it asked for is requested_clip(), empty when there was none.
    bool take_export_request();
    const std::optional<ClipRange>& requested_clip() const { return requested_clip_; }
    // W: the frame that last wrote the pixel under the pointer, which the front end knows.
    bool take_write_request();
    // R: the frames to record as a video, the marked clip, or the whole run (the run's own
    // start and end) while A is unset.
    std::optional<ClipRange> take_recording_request();
    // Walk forward from the target to the next frame whose DAC differs.
    bool dac_change_requested() const { return dac_change_requested_; }
    bool take_dac_change_request();
    // The walk for the DAC change (or the end of the run) stopped at `frame`.
    void settle_at(uint32_t frame) { target_ = frame; }

  private:
    void pause_at(uint32_t frame);
    void go_to(uint32_t frame);
    uint32_t scene_start_before(uint32_t frame) const;
    uint32_t scene_start_after(uint32_t frame) const;
    void type_digit(uint32_t digit);
    void open_panel(StudyPanel panel);

    bool studying_;
    bool paused_;
    bool overlay_ = true;
    bool typing_ = false;
    bool palette_requested_ = false;
    bool write_requested_ = false;
    bool dac_change_requested_ = false;
    bool difference_ = false;
    ViewKind view_ = ViewKind::kPicture;
    bool hint_;
    bool hint_given_;
    StudyPanel panel_ = StudyPanel::kNone;
    int panel_page_ = 0;
    int panel_pages_ = 1;
    uint32_t target_ = 1;
    bool export_requested_ = false;
    std::optional<uint32_t> mark_;
    std::optional<uint32_t> mark_b_;
    std::optional<ClipRange> requested_clip_;
    std::optional<ClipRange> recording_requested_;
    uint32_t typed_ = 0;
    uint32_t total_;
};

}  // namespace retrace
