// What each study key does to the target frame, the pause and the overlay.
#include "host/study/study_controller.hpp"

#include <algorithm>
#include <utility>

#include "driver/scene_table.hpp"

namespace retrace {
namespace {

// Turns key presses into state that the front end reads: a target frame, a pause, a view, a panel,
// and one-shot requests that reading clears. It never runs the demo itself; the caller passes in
// the frame on screen and reports back where a run ended or a walk stopped. A key is tried as F9
// first, then as part of a number being typed, then as an action. Seeks by key go through go_to,
// which keeps the target between 1 and the known total.
constexpr uint32_t kShiftStep = 10;

// 1..9 then 0, on the main row and the keypad alike; -1 for any other key.
int digit_of(HidUsage key) {
    // Relies on the HID codes running 1 to 9 and then 0: the key 0 is the tenth, and 10 % 10 gives
    // 0.
    if (key >= kHid1 && key <= kHid0) return (key - kHid1 + 1) % 10;
    if (key >= kHidKeypad1 && key <= kHidKeypad0) return (key - kHidKeypad1 + 1) % 10;
    return -1;
}

}  // namespace

// Starting in study mode counts as the hint's one showing, so a later F9 does not bring it back.
StudyController::StudyController(bool study)
    : studying_(study),
      paused_(study),
      hint_(study),
      hint_given_(study),
      total_(kFramesOfWholeRun) {}

void StudyController::set_panel_pages(int pages) {
    panel_pages_ = std::max(pages, 1);
    // When a resize leaves fewer pages, the open page moves back to the last one: index 2 of now
    // two pages becomes 1.
    panel_page_ = std::min(panel_page_, panel_pages_ - 1);
}

// With two pages, the same key shows page 0, then page 1, then closes the panel. Another panel's
// key switches straight to that panel's first page.
void StudyController::open_panel(StudyPanel panel) {
    if (panel_ != panel) {
        panel_ = panel;
        panel_page_ = 0;
    } else if (++panel_page_ >= panel_pages_) {
        panel_ = StudyPanel::kNone;
        panel_page_ = 0;
    }
}

void StudyController::run_ended_at(uint32_t last_frame) {
    // At least 1, because go_to clamps to 1..total_ and std::clamp needs its bounds in order.
    total_ = std::max<uint32_t>(last_frame, 1);
    target_ = std::min(target_, total_);
}

void StudyController::pause_at(uint32_t frame) {
    paused_ = true;
    target_ = frame;
}

void StudyController::go_to(uint32_t frame) {
    paused_ = true;
    target_ = std::clamp<uint32_t>(frame, 1, total_);
}

// Strictly before `frame`: with scenes of 100 and 50 frames, 120 gives 101, but 101 gives 1.
// Pressing the key again therefore walks back scene by scene.
uint32_t StudyController::scene_start_before(uint32_t frame) const {
    uint32_t start = 1;
    uint32_t previous = 1;
    for (const SceneLength& scene : kScenes) {
        if (start >= frame) break;
        previous = start;
        start += scene.frames;
    }
    return previous;
}

uint32_t StudyController::scene_start_after(uint32_t frame) const {
    uint32_t start = 1;
    for (const SceneLength& scene : kScenes) {
        if (start > frame) return start;
        start += scene.frames;
    }
    // Within the last scene there is no later start, so the jump goes to the last known frame.
    return total_;
}

void StudyController::type_digit(uint32_t digit) {
    // 999,999 can still grow to 9,999,999; further digits are then ignored until Backspace
    // shortens the number.
    if (typed_ < 1'000'000) typed_ = typed_ * 10 + digit;  // far past any run, still no overflow
}

bool StudyController::key_down(HidUsage key, bool shift, uint32_t frame) {
    if (key == kHidF9) {
        studying_ = !studying_;
        // A number left half typed would otherwise swallow the first keys of the next study
        // session.
        typing_ = false;
        // The hint comes with the first time study mode opens, and goes with the next key.
        hint_ = studying_ && !hint_given_;
        hint_given_ = true;
        if (studying_) {
            overlay_ = true;
            pause_at(frame);
        }
        return true;
    }
    // False leaves the key to the program; from here on every path returns true.
    if (!studying_) return false;
    hint_ = false;
    // Steps count from where the last one asked to be, not from what is on screen yet.
    const uint32_t from = paused_ ? target_ : frame;
    if (typing_) {
        if (const int digit = digit_of(key); digit >= 0) {
            type_digit(static_cast<uint32_t>(digit));
        } else if (key == kHidBackspace) {
            typed_ /= 10;
        } else {
            // Any other key ends the typing and is used up by it, so it does not also run its own
            // action. Enter without a number, or with 0, stays where it is.
            typing_ = false;
            if ((key == kHidEnter || key == kHidKeypadEnter) && typed_ > 0) go_to(typed_);
        }
        return true;
    }
    const uint32_t step = shift ? kShiftStep : 1;
    // A key with no action falls into the kToggleStudy case, which does nothing.
    switch (study_action_of(key).value_or(StudyAction::kToggleStudy)) {
        case StudyAction::kPlayOrPause:
            if (paused_) {
                paused_ = false;
            } else {
                pause_at(frame);
            }
            break;
        case StudyAction::kStepForward:
            // On from the last frame is on past the end, as a straight run goes.
            if (paused_ && from >= total_) {
                paused_ = false;
            } else {
                // go_to cuts the step at the end: from 495 of 500, a shifted step stops at 500,
                // and the next one plays on.
                go_to(from + step);
            }
            break;
        case StudyAction::kStepBack:
            // The frames are unsigned, so 5 - 10 would wrap to a huge number; the test sends it to
            // frame 1 instead.
            go_to(from > step ? from - step : 1);
            break;
        case StudyAction::kThisScene:
            go_to(scene_start_before(from));
            break;
        case StudyAction::kNextScene:
            go_to(scene_start_after(from));
            break;
        case StudyAction::kFirstFrame:
            go_to(1);
            break;
        case StudyAction::kGoTo:
            typing_ = true;
            typed_ = 0;
            break;
        case StudyAction::kNextDacChange:
            // Sets the target the walk starts from; settle_at later moves it to where the walk
            // stopped.
            pause_at(from);
            dac_change_requested_ = true;
            break;
        case StudyAction::kSavePalette:
            palette_requested_ = true;
            break;
        case StudyAction::kToggleOverlay:
            overlay_ = !overlay_;
            break;
        case StudyAction::kMarkA:
            mark_ = from;
            break;
        case StudyAction::kMarkB:
            mark_b_ = from;
            break;
        case StudyAction::kExportClip:
            export_requested_ = true;
            // The clip is fixed at the key press, so later steps do not change it. Without A it is
            // empty, yet the request still stands.
            requested_clip_ = marked_clip(from);
            break;
        case StudyAction::kGoToWrite:
            write_requested_ = true;
            break;
        case StudyAction::kRecord:
            // The optional being set is the request itself, so a default ClipRange stands for the
            // whole run.
            recording_requested_ = marked_clip(from).value_or(ClipRange{});
            break;
        case StudyAction::kCycleView:
            // Adding one needs consecutive ViewKind values with kDemoState last.
            view_ = view_ == ViewKind::kDemoState
                        ? ViewKind::kPicture
                        : static_cast<ViewKind>(static_cast<uint8_t>(view_) + 1);
            difference_ = false;
            break;
        case StudyAction::kToggleDifference:
            difference_ = !difference_;
            break;
        case StudyAction::kShowHelp:
            open_panel(StudyPanel::kHelp);
            break;
        case StudyAction::kShowNote:
            open_panel(StudyPanel::kNote);
            break;
        case StudyAction::kLeaveStudy:
            studying_ = false;
            paused_ = false;
            break;
        case StudyAction::kToggleStudy:  // F9 is answered above; other keys do nothing
            break;
    }
    return true;
}

std::optional<ClipRange> StudyController::marked_clip(uint32_t frame) const {
    if (!mark_) return std::nullopt;
    const uint32_t other = mark_b_.value_or(frame);
    // With A at 300, B unset and frame 120, the clip is 120 to 300; both ends are included in the
    // order first, last.
    return ClipRange{.first = std::min(*mark_, other), .last = std::max(*mark_, other)};
}

std::optional<ClipRange> StudyController::take_recording_request() {
    // Reads and clears in one step, so one key press is answered once.
    return std::exchange(recording_requested_, std::nullopt);
}

bool StudyController::take_export_request() {
    return std::exchange(export_requested_, false);
}

bool StudyController::take_palette_request() {
    return std::exchange(palette_requested_, false);
}

bool StudyController::take_write_request() {
    return std::exchange(write_requested_, false);
}

bool StudyController::take_dac_change_request() {
    return std::exchange(dac_change_requested_, false);
}

}  // namespace retrace
