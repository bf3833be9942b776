// The order of a retrace on every device, the keys the user holds, study mode's hold.
#include "host/study/front_end_router.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/study/frame_facts.hpp"
#include "host/study/overlay_panels.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/sequence_tag.hpp"

namespace retrace {
namespace {

// The first-time hint goes after this long, or with the first key.
constexpr std::chrono::seconds kHintTime{6};

}  // namespace

FrontEndRouter::FrontEndRouter(const RouterPlay& play, FrontEndDevice& device)
    : device_(device),
      demo_(play.demo),
      stop_at_(play.study ? std::nullopt : play.stop_at),
      after_the_end_(play.after_the_end),
      first_shown_frame_(play.stop_at && !play.study ? UINT32_MAX : play.first_shown_frame),
      study_(play.study),
      frame_(std::make_unique<IndexedFrame>()) {
    facts_.clip_status = clip_status_;
    keys_.reserve(64);
    after_walk_.reserve(64);
    unheard_.reserve(64);
    waiting_.reserve(64);
    // Studying from a later frame starts paused there; the frames before it pass unseen.
    if (play.study) {
        first_shown_frame_ = play.stop_at.value_or(play.first_shown_frame);
        study_.controller().settle_at(first_shown_frame_);
    }
}

void FrontEndRouter::keep_record(VirtualPc& pc) {
    const bool asked = study_.controller().studying();
    if (asked == recording_) return;
    // Entering study mode replays from frame 1, so a run that studies records from its start.
    if (asked && pc.frames() > 0) return;
    recording_ = asked;
    if (asked) {
        record_writes_of(pc, demo_);
    } else {
        pc.record_writes(false);
    }
}

void FrontEndRouter::start(VirtualPc& pc) {
    pc_ = &pc;
    recording_ = false;
    keep_record(pc);
    if (std::exchange(started_, true)) {
        // A seek starts the machine again: the program runs once more, every frame it reaches
        // can be shown, and its DOS screen is not shown again.
        ended_ = false;
        first_shown_frame_ = 1;
        return;
    }
    study_.seen(pc, 0);
    stop_if_asked(pc, 0);
    if (first_shown_frame_ == 1) show(pc, 0, false);
}

void FrontEndRouter::stop_if_asked(VirtualPc& pc, uint32_t frame) {
    if (stop_at_ != frame) return;
    show(pc, frame, false);
    hold_for_good();
}

void FrontEndRouter::retrace(VirtualPc& pc, uint32_t frame) {
    pc_ = &pc;
    if (!ended_) last_frame_ = frame;
    keep_record(pc);
    seeing_ = study_.seen(pc, frame);
    if (!seeing_) return;
    stop_if_asked(pc, frame);
    const bool held = study_.holding(frame);
    if (held || (shown(frame) && !device_.behind(frame))) show(pc, frame, !held);
    hold(frame);
    // A seek back unwinds from here, as the program's own exit does.
    study_.leave(frame);
}

void FrontEndRouter::take_input(uint32_t frame, std::vector<uint8_t>& codes) {
    // A seek's frames pass with the keys the timeline holds; the user's wait for the target.
    if (!seeing_) return;
    // Before play starts nothing is on screen to answer, so the keys typed then are dropped:
    // Escape cannot come before the first frame shown.
    // A study key shows what it did on the frame it is handled at, not the next one shown.
    const bool on_screen = frame_on_screen_ == frame;
    if (route_keys(frame, shown(frame) ? &codes : nullptr).study_took && on_screen) redraw();
}

void FrontEndRouter::run_ended() {
    ended_ = true;
    study_.ended();
    device_.run_ended(last_frame_);
}

bool FrontEndRouter::keep_showing() {
    const StudyController& controller = study_.controller();
    // Played on past the last frame while studying: the end of a straight run, except that
    // study mode still answers while the DOS screen stays.
    const bool played_on = controller.studying() && !controller.paused();
    if (played_on && after_the_end_ == AfterTheEnd::kClose) return false;
    // The program is gone: keys typed now reach nobody, though study mode still answers, and
    // a study goes on after the end: the run can still be stepped back into.
    if (controller.studying() || after_the_end_ == AfterTheEnd::kStay) {
        const Routed routed = route_keys(last_frame_, nullptr);
        return !(played_on && routed.unanswered_key && after_the_end_ == AfterTheEnd::kUntilKey);
    }
    if (after_the_end_ == AfterTheEnd::kClose) return false;
    update_title();
    unheard_.clear();
    return !route_keys(last_frame_, &unheard_).program_key;
}

void FrontEndRouter::show(VirtualPc& pc, uint32_t frame, bool paced) {
    scan_out(pc, *frame_);
    frame_on_screen_ = frame;
    keep_marked_frame();
    study_.note_frame(facts_, pc, frame, demo_ ? demo_->position() : SequencePosition{});
    device_.present(*frame_, frame, view(), paced);
    update_title();
}

void FrontEndRouter::redraw() {
    device_.redraw(view());
    update_title();
}

void FrontEndRouter::export_marked_clip() {
    const std::optional<ClipRange>& clip = study_.controller().requested_clip();
    const ApngDeflate deflate = device_.clip_deflate();
    if (!clip) {
        std::snprintf(clip_status_, sizeof clip_status_, "E: mark A first (M), then B");
        return;
    }
    if (deflate == nullptr || run_so_far_ == nullptr) {
        std::snprintf(clip_status_, sizeof clip_status_, "no clips here");
        return;
    }
    clip_frame(0, clip->last - clip->first + 1);
    // The export blocks the held frame for its seconds, its progress drawn as it goes; keys
    // typed meanwhile wait in the device and are answered after it.
    const ExportedClip made = export_clip(run_so_far_->repeat(), *clip, deflate, *this);
    std::string name;
    if (made.apng.empty()) {
        print_host_message("cannot make the clip of frames " + std::to_string(clip->first) +
                           " to " + std::to_string(clip->last) + ": " + made.failure);
    } else {
        name = device_.save_clip(made.apng, *clip);
    }
    std::snprintf(clip_status_, sizeof clip_status_, "%s%s",
                  name.empty() ? "clip not saved" : "saved ", name.c_str());
}

void FrontEndRouter::record(ClipRange clip) {
    if (run_so_far_ != nullptr && device_.record_clip(clip, run_so_far_->repeat())) {
        std::snprintf(clip_status_, sizeof clip_status_, "recording: its progress shows below");
    } else if (clip.limited()) {
        // Where no video is made, the command that makes this one is the answer.
        std::snprintf(clip_status_, sizeof clip_status_,
                      "no video here: --headless --from %u --to %u --record", clip.first,
                      clip.last);
    } else {
        std::snprintf(clip_status_, sizeof clip_status_, "no video here: --headless --record");
    }
    redraw();
}

void FrontEndRouter::clip_frame(uint32_t written, uint32_t of) {
    // Every frame drawn would cost the clip as much as its making: a step of a sixteenth.
    const uint32_t step = std::max<uint32_t>(of / 16, 1);
    if (written % step != 0 && written != of) return;
    std::snprintf(clip_status_, sizeof clip_status_, "making clip: %u of %u frames", written, of);
    redraw();
}

bool FrontEndRouter::hint_over() const {
    return study_.controller().hint_shown() && hint_since_ &&
           std::chrono::steady_clock::now() - *hint_since_ >= kHintTime;
}

void FrontEndRouter::fit_panel() {
    StudyController& controller = study_.controller();
    const PointerState canvas = device_.pointer();
    if (canvas.canvas_width > 0 && canvas.canvas_height > 0) {
        controller.set_panel_pages(panel_pages(
            facts_, overlay_layout_for(canvas.canvas_width, canvas.canvas_height, facts_.screen)));
        facts_.panel_page = controller.panel_page();
    }
}

StudyView FrontEndRouter::view() {
    StudyController& controller = study_.controller();
    if (hint_over()) controller.hide_hint();
    if (controller.hint_shown() && !hint_since_) hint_since_ = std::chrono::steady_clock::now();
    // The label follows the keys at once: the frame a key is handled on shows what it did.
    study_.note_controls(facts_);
    const bool on = controller.studying();
    facts_.pointed_entry = std::nullopt;
    facts_.pointed_pixel = std::nullopt;
    if (on && pointed_.kind == PointerTarget::Kind::kSwatch) facts_.pointed_entry = pointed_.entry;
    if (on) facts_.pointed_pixel = pointed_pixel();
    facts_.thumbnail = on && hovered_
                           ? thumbnails_.find(hovered_->frame, hovered_->width, hovered_->height)
                           : nullptr;
    const std::optional<uint32_t> mark = controller.mark();
    screen_ = {.kind = controller.view(),
               .difference = controller.difference_shown(),
               .pc = pc_,
               .demo = demo_ ? demo_->storage() : nullptr,
               .picture = frame_.get(),
               .marked = mark && mark == marked_frame_ ? marked_.get() : nullptr,
               .marked_frame = mark.value_or(0),
               .named = !controller.overlay_shown()};
    facts_.view_name = screen_.shown() ? view_name(screen_) : "";
    fit_panel();
    return {.overlay = controller.overlay_shown() ? &facts_ : nullptr,
            .screen = screen_.shown() ? &screen_ : nullptr,
            .studying = controller.studying(),
            .paused = controller.paused()};
}

void FrontEndRouter::keep_marked_frame() {
    const std::optional<uint32_t> mark = study_.controller().mark();
    // A mark on a target not reached yet is kept when the seek shows it.
    if (!mark || *mark != frame_on_screen_ || marked_frame_ == mark) return;
    if (!marked_) marked_ = std::make_unique<IndexedFrame>();
    *marked_ = *frame_;
    marked_frame_ = mark;
}

void FrontEndRouter::update_title() {
    StudyTitle title{"retrace"};
    if (study_.controller().studying()) {
        title = study_title(facts_);
    } else if (ended_ && after_the_end_ == AfterTheEnd::kUntilKey) {
        // The DOS screen stays after the demo, as it would on the machine: say what ends it.
        title = StudyTitle{"retrace \u00b7 press a key to close"};
    }
    if (std::strcmp(title.text, title_.text) == 0) return;
    title_ = title;
    device_.set_title(title_.text);
}

void FrontEndRouter::hold(uint32_t frame) {
    if (!study_.holding(frame)) return;
    while (study_.holding(frame)) {
        if (route_keys(frame, nullptr).redraw || hint_over()) redraw();
        if (make_thumbnail()) redraw();
        if (study_.holding(frame)) device_.wait_for_events();
    }
    device_.resumed();
}

void FrontEndRouter::hold_for_good() {
    for (;;) {
        device_.wait_for_events();
        keys_.clear();
        const DeviceEvents events = device_.poll(keys_);
        if (events.quit) throw RunClosed{};
        if (events.needs_redraw) redraw();
        if (events.record_run) record({});
    }
}

std::optional<PixelOrigin> FrontEndRouter::pointed_pixel() const {
    if (!recording_ || !pc_ || pointed_.kind != PointerTarget::Kind::kPicture) return std::nullopt;
    // A view in the picture's place leaves no pixel under the pointer; its report takes the room.
    const StudyController& controller = study_.controller();
    if (controller.view() != ViewKind::kPicture || controller.difference_shown())
        return std::nullopt;
    return pixel_origin(*pc_, *frame_, pointed_.x, pointed_.y);
}

void FrontEndRouter::follow_pointer(const DeviceEvents& events) {
    StudyController& controller = study_.controller();
    const PointerState pointer = device_.pointer();
    hovered_ = std::nullopt;
    if (!controller.studying()) {
        pointed_ = {};
        scrubbing_ = false;
        return;
    }
    pointed_ = pointer_target(pointer, controller.overlay_shown(), controller.total(),
                              frame_->width, frame_->height);
    if (events.pressed_at) {
        PointerState pressed = pointer;
        pressed.x = events.pressed_at->x;
        pressed.y = events.pressed_at->y;
        scrubbing_ = pointer_target(pressed, controller.overlay_shown(), controller.total(),
                                    frame_->width, frame_->height)
                         .kind == PointerTarget::Kind::kScrubBar;
    }
    // A drag keeps the bar however far the pointer strays from it; only the latest point is
    // sought, so a fast drag costs one seek per poll, not one per move.
    const std::optional<CanvasPoint> to = events.dragged_to ? events.dragged_to : events.pressed_at;
    if (scrubbing_ && to) {
        const ScrubBar bar =
            scrub_bar_of(pointer.canvas_width, pointer.canvas_height, controller.total());
        controller.go_to_frame(bar.frame_at(to->x));
    }
    if (!pointer.held) scrubbing_ = false;
    // Hovered, not dragged: while the frame follows the pointer the picture itself shows it.
    if (pointed_.kind == PointerTarget::Kind::kScrubBar && !scrubbing_ && !pointer.held) {
        const int s =
            scrub_bar_of(pointer.canvas_width, pointer.canvas_height, controller.total()).scale;
        hovered_ = Hovered{.frame = pointed_.frame,
                           .width = kThumbnailDotsWide * s,
                           .height = kThumbnailDotsHigh * s};
    }
}

bool FrontEndRouter::make_thumbnail() {
    if (!hovered_ || run_so_far_ == nullptr || !study_.controller().overlay_shown()) return false;
    const Hovered at = *hovered_;
    if (at.frame == thumbnail_failed_ || thumbnails_.find(at.frame, at.width, at.height))
        return false;
    if (thumbnails_.make(run_so_far_->repeat(), at.frame, at.width, at.height)) return true;
    thumbnail_failed_ = at.frame;
    return false;
}

bool FrontEndRouter::study_takes(const DesktopKey& key) {
    // F9 held down toggles once; other study keys repeat as they are held.
    if (key.repeat && key.usage == kHidF9) return true;
    return study_.controller().key_down(key.usage, key.shift, frame_on_screen_);
}

void FrontEndRouter::deliver(uint32_t frame, const DesktopKey& key, std::vector<uint8_t>& codes,
                             Routed& routed) {
    const ScanCodeBytes bytes = scan_codes_for(key.usage, key.released);
    codes.insert(codes.end(), bytes.bytes.begin(), bytes.bytes.begin() + bytes.size);
    device_.key_delivered(frame, key);
    thumbnails_.forget_from(frame);
    if (key.released) return;
    made_now_[key.usage] = true;
    if (!key.repeat) routed.program_key = true;
}

void FrontEndRouter::deliver_in_turn(uint32_t frame, std::vector<uint8_t>& codes, Routed& routed) {
    // The port holds one code: a make and its break in one retrace would leave only the break
    // for the program to see, so the break and whatever came after it wait for the next one.
    made_now_.reset();
    size_t next = 0;
    for (; next < waiting_.size(); ++next) {
        const DesktopKey& key = waiting_[next];
        if (key.released && made_now_[key.usage]) break;
        deliver(frame, key, codes, routed);
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(next));
}

FrontEndRouter::Routed FrontEndRouter::route_keys(uint32_t frame, std::vector<uint8_t>* codes) {
    // The keys that come after a D wait until its walk has stopped, then go first, in order.
    if (study_.controller().dac_change_requested() || study_.walking()) {
        if (device_.poll(after_walk_).quit) throw RunClosed{};
        return {};
    }
    keys_.swap(after_walk_);
    after_walk_.clear();
    const DeviceEvents events = device_.poll(keys_);
    if (events.quit) throw RunClosed{};
    follow_pointer(events);
    Routed routed{.redraw = events.pointer_moved || events.needs_redraw};
    if (events.record_run) record({});
    for (size_t next = 0; next < keys_.size(); ++next) {
        const DesktopKey& key = keys_[next];
        const bool known = key.usage < held_by_study_.size();
        if (known && held_by_study_[key.usage]) {
            // A study key's repeats and release are study mode's as well.
            if (key.released) {
                held_by_study_[key.usage] = false;
            } else {
                routed.study_took = study_takes(key) || routed.study_took;
            }
            continue;
        }
        const bool answered = study_.controller().answers(key.usage);
        if (known && !key.released && study_takes(key)) {
            held_by_study_[key.usage] = true;
            routed.study_took = true;
            if (!answered && !key.repeat) routed.unanswered_key = true;
            if (study_.controller().dac_change_requested()) {
                after_walk_.assign(keys_.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                                   keys_.end());
                break;
            }
            continue;
        }
        if (codes && known) waiting_.push_back(key);
    }
    keys_.clear();
    if (codes) deliver_in_turn(frame, *codes, routed);
    if (routed.study_took) keep_marked_frame();
    if (study_.controller().take_palette_request())
        device_.save_palette(frame_->palette, frame_on_screen_);
    if (study_.controller().take_export_request()) export_marked_clip();
    if (study_.controller().take_write_request()) {
        // Bytes the DOS prompt left, before frame 1, are shown first at frame 1.
        if (const auto origin = pointed_pixel())
            study_.controller().go_to_frame(std::max<uint32_t>(origin->written_at, 1));
    }
    if (const std::optional<ClipRange> clip = study_.controller().take_recording_request())
        record(*clip);
    routed.redraw = routed.redraw || routed.study_took;
    return routed;
}

}  // namespace retrace
