// Pacing by animation frames, drawing into the canvas, the page's keys, study mode and requests.
#include "host/web/page_front_end.hpp"

#include <algorithm>
#include <utility>

#include "host/core/scan_codes.hpp"
#include "host/shots/screenshot.hpp"
#include "host/study/palette_file.hpp"
#include "host/web/page_imports.hpp"
#include "platform/dac.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kReleased = 1 << 16;
constexpr int kShift = 1 << 17;
constexpr int kRepeat = 1 << 18;

// Canvas pixels are bytes R, G, B, A in memory: little-endian words A B G R.
uint32_t canvas_pixel(const DacEntries& palette, size_t index) {
    return kOpaque | uint32_t{expand_six_bits(palette[index * 3 + 2])} << 16 |
           uint32_t{expand_six_bits(palette[index * 3 + 1])} << 8 |
           expand_six_bits(palette[index * 3]);
}

}  // namespace

PageFrontEnd::PageFrontEnd(const PagePlay& play)
    : study_(play.study),
      first_paced_frame_(play.stop_at && !play.study ? UINT32_MAX : play.first_paced_frame),
      stop_at_(play.study ? std::nullopt : play.stop_at),
      frame_(std::make_unique<IndexedFrame>()),
      native_(static_cast<size_t>(kMaxFrameWidth) * kMaxFrameHeight, kOpaque),
      picture_(std::make_unique<FrameScaler>(kScreenshotWidth, kScreenshotHeight)) {
    // Studying from a later frame starts paused there; the frames before it pass unseen.
    if (play.study) {
        first_paced_frame_ = play.stop_at.value_or(play.first_paced_frame);
        study_.controller().settle_at(first_paced_frame_);
    }
}

void PageFrontEnd::start(VirtualPc& pc) {
    if (std::exchange(started_, true)) {
        // A seek starts the machine again: the program runs once more, every frame it reaches
        // can be shown, and its DOS screen is not shown again.
        ended_ = false;
        first_paced_frame_ = 1;
        return;
    }
    retrace(pc, 0);
}

void PageFrontEnd::retrace(VirtualPc& pc, uint32_t frame) {
    if (!ended_) last_frame_ = frame;
    seeing_ = study_.seen(pc, frame);
    if (!seeing_) return;
    const bool held = study_.holding(frame);
    if (held || (paced(frame) && frame >= run_to_)) {
        present(pc, frame);
        if (!held) run_to_ = wait_for_due(frame);
    }
    if (stop_at_ == frame) {
        present(pc, frame);
        hold_forever();
    }
    hold_for_study(frame);
    // A seek back unwinds from here, on a resumed stack, as the program's own exit does.
    study_.leave(frame);
    // The program is gone: keys typed now reach nobody, though study mode still answers.
    if (ended_) read_keys(frame, nullptr);
}

void PageFrontEnd::take_input(uint32_t frame, std::vector<uint8_t>& codes) {
    // A seek's frames pass with the keys the timeline holds; the user's wait for the target.
    if (!seeing_) return;
    // Before play starts nothing is on screen to answer, so keys typed then are dropped.
    read_keys(frame, paced(frame) ? &codes : nullptr);
}

bool PageFrontEnd::read_keys(uint32_t frame, std::vector<uint8_t>* codes) {
    StudyController& controller = study_.controller();
    // F9 held down toggles once; other study keys repeat as they are held.
    auto studys = [&](HidUsage usage, bool shift, bool repeat) {
        if (repeat && usage == kHidF9) return true;
        return controller.key_down(usage, shift, frame_on_screen_);
    };
    bool took = false;
    for (int key = retrace_next_key(); key >= 0; key = retrace_next_key()) {
        const auto usage = static_cast<HidUsage>(key & 0xFFFF);
        const bool released = (key & kReleased) != 0;
        const bool shift = (key & kShift) != 0;
        const bool repeat = (key & kRepeat) != 0;
        const bool known = usage < held_by_study_.size();
        if (known && held_by_study_[usage]) {
            if (released) {
                held_by_study_[usage] = false;
            } else {
                took = studys(usage, shift, true) || took;
            }
            continue;
        }
        if (known && !released && studys(usage, shift, repeat)) {
            held_by_study_[usage] = true;
            took = true;
            continue;
        }
        if (!codes) continue;
        const ScanCodeBytes bytes = scan_codes_for(usage, released);
        codes->insert(codes->end(), bytes.bytes.begin(), bytes.bytes.begin() + bytes.size);
        retrace_key_delivered(frame, key);
    }
    return took;
}

void PageFrontEnd::run_ended() {
    ended_ = true;
    study_.ended();
    retrace_status(last_frame_, drawn_, dropped_, 1);
}

void PageFrontEnd::present(const VirtualPc& pc, uint32_t frame) {
    scan_out(pc, *frame_);
    for (size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = canvas_pixel(frame_->palette, i);
    const size_t count = static_cast<size_t>(frame_->width) * static_cast<size_t>(frame_->height);
    for (size_t p = 0; p < count; ++p)
        native_[p] = colours_[frame_->pixels[p]];
    retrace_show_native(native_.data(), frame_->width, frame_->height, frame);
    frame_on_screen_ = frame;
    study_.note_frame(facts_, pc, frame);
    draw();
    ++drawn_;
    if (!ended_) retrace_status(frame, drawn_, dropped_, 0);
}

void PageFrontEnd::draw() {
    const int width = retrace_canvas_width();
    const int height = retrace_canvas_height();
    if (width <= 0 || height <= 0) return;
    if (width != canvas_width_ || height != canvas_height_) {
        // Resizing happens between frames, never in the demo's own loop.
        canvas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kOpaque);
        canvas_width_ = width;
        canvas_height_ = height;
    } else if (overlay_drawn_) {
        // The overlay reaches over the black margins: the picture alone clears them again.
        std::fill(canvas_.begin(), canvas_.end(), kOpaque);
    }
    // The picture fills the largest centred 4:3 area, as on a monitor: pixels are not square.
    const ContentArea area = content_area(width, height);
    scaler_.scale(*frame_, colours_, canvas_.data() + area.y * width + area.x, width, area.width,
                  area.height);
    // Drawn after scaling, at the canvas's own pixels, so it is sharp at any size; the native
    // frame and the picture F12 saves never see it.
    overlay_drawn_ = study_.controller().overlay_shown();
    if (overlay_drawn_) {
        study_.note_controls(facts_, pointed_entry());
        draw_overlay(facts_, RgbCanvas{.pixels = canvas_,
                                       .width = width,
                                       .height = height,
                                       .pitch = width,
                                       .red_shift = 0,
                                       .green_shift = 8,
                                       .blue_shift = 16,
                                       .opaque = kOpaque});
    }
    retrace_draw(canvas_.data(), width, height);
    retrace_study(study_.controller().studying(), study_.controller().paused(), overlay_drawn_);
}

std::optional<uint8_t> PageFrontEnd::pointed_entry() const {
    const int x = retrace_pointer_x();
    const int y = retrace_pointer_y();
    if (x < 0 || y < 0) return std::nullopt;
    return swatch_at(x, y, canvas_width_, canvas_height_);
}

uint32_t PageFrontEnd::wait_for_due(uint32_t frame) {
    uint32_t due = frame;
    while (due <= frame) {
        const double now = retrace_wait_for_animation_frame(0);
        answer_requests();
        due = due_retrace(pacing_, now, frame, retrace_page_was_hidden() != 0);
    }
    dropped_ += due - frame - 1;
    return due;
}

void PageFrontEnd::hold_forever() {
    for (;;) {
        retrace_wait_for_animation_frame(0);
        answer_requests();
    }
}

void PageFrontEnd::hold_for_study(uint32_t frame) {
    if (!study_.holding(frame)) return;
    // A key is answered as it comes, not at the next animation frame.
    while (study_.holding(frame)) {
        retrace_wait_for_animation_frame(1);
        const bool took = read_keys(frame, nullptr);
        answer_requests();
        if (took || retrace_pointer_moved() != 0) draw();
    }
    // Play goes on from here at the grid's pace, whatever time the hold took.
    pacing_ = PagePacing{};
    run_to_ = 0;
}

void PageFrontEnd::answer_requests() {
    if (retrace_canvas_width() != canvas_width_ || retrace_canvas_height() != canvas_height_)
        draw();
    if (retrace_wants_picture()) {
        const auto rgb = picture_->scale(*frame_);
        retrace_save_picture(rgb.data(), kScreenshotWidth, kScreenshotHeight);
    }
    if (study_.controller().take_palette_request())
        retrace_save_text(".gpl", gimp_palette_text(frame_->palette, frame_on_screen_).c_str());
}

}  // namespace retrace
