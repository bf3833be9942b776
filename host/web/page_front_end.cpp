// Pacing by animation frames, drawing into the canvas, the page's keys and requests.
#include "host/web/page_front_end.hpp"

#include "host/core/scan_codes.hpp"
#include "host/shots/screenshot.hpp"
#include "host/web/page_imports.hpp"
#include "platform/dac.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kReleased = 1 << 16;

// Canvas pixels are bytes R, G, B, A in memory: little-endian words A B G R.
uint32_t canvas_pixel(const DacEntries& palette, size_t index) {
    return kOpaque | uint32_t{expand_six_bits(palette[index * 3 + 2])} << 16 |
           uint32_t{expand_six_bits(palette[index * 3 + 1])} << 8 |
           expand_six_bits(palette[index * 3]);
}

}  // namespace

PageFrontEnd::PageFrontEnd(const PagePlay& play)
    : first_paced_frame_(play.stop_at ? UINT32_MAX : play.first_paced_frame),
      stop_at_(play.stop_at),
      frame_(std::make_unique<IndexedFrame>()),
      native_(static_cast<size_t>(kMaxFrameWidth) * kMaxFrameHeight, kOpaque),
      picture_(std::make_unique<FrameScaler>(kScreenshotWidth, kScreenshotHeight)) {}

void PageFrontEnd::start(VirtualPc& pc) {
    retrace(pc, 0);
}

void PageFrontEnd::retrace(VirtualPc& pc, uint32_t frame) {
    if (!ended_) last_frame_ = frame;
    if (paced(frame) && frame >= run_to_) {
        present(pc, frame);
        run_to_ = wait_for_due(frame);
    }
    if (stop_at_ == frame) {
        present(pc, frame);
        hold();
    }
    if (ended_) {
        // The program is gone: keys typed now reach nobody.
        while (retrace_next_key(frame, 0) >= 0) {
        }
    }
}

void PageFrontEnd::take_input(uint32_t frame, std::vector<uint8_t>& codes) {
    // Before play starts nothing is on screen to answer, so keys typed then are dropped.
    const bool deliver = paced(frame);
    for (int key = retrace_next_key(frame, deliver); key >= 0;
         key = retrace_next_key(frame, deliver)) {
        if (!deliver) continue;
        const ScanCodeBytes bytes =
            scan_codes_for(static_cast<HidUsage>(key & 0xFFFF), (key & kReleased) != 0);
        codes.insert(codes.end(), bytes.bytes.begin(), bytes.bytes.begin() + bytes.size);
    }
}

void PageFrontEnd::run_ended() {
    ended_ = true;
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
    }
    // The picture fills the largest centred 4:3 area, as on a monitor: pixels are not square.
    const ContentArea area = content_area(width, height);
    scaler_.scale(*frame_, colours_, canvas_.data() + area.y * width + area.x, width, area.width,
                  area.height);
    retrace_draw(canvas_.data(), width, height);
}

uint32_t PageFrontEnd::wait_for_due(uint32_t frame) {
    uint32_t due = frame;
    while (due <= frame) {
        const double now = retrace_wait_for_animation_frame();
        answer_requests();
        due = due_retrace(pacing_, now, frame, retrace_page_was_hidden() != 0);
    }
    dropped_ += due - frame - 1;
    return due;
}

void PageFrontEnd::hold() {
    for (;;) {
        retrace_wait_for_animation_frame();
        answer_requests();
    }
}

void PageFrontEnd::answer_requests() {
    if (retrace_canvas_width() != canvas_width_ || retrace_canvas_height() != canvas_height_)
        draw();
    if (retrace_wants_picture()) {
        const auto rgb = picture_->scale(*frame_);
        retrace_save_picture(rgb.data(), kScreenshotWidth, kScreenshotHeight);
    }
}

}  // namespace retrace
