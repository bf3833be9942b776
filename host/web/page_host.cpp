// Pacing by animation frames, drawing into the canvas, the page's keys and requests.
#include "host/web/page_host.hpp"

#include "host/png_shot.hpp"
#include "host/scan_codes.hpp"
#include "host/screenshot.hpp"
#include "host/time_of_day.hpp"
#include "host/web/page_imports.hpp"
#include "platform/ports.hpp"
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

PageHost::PageHost(const PageOptions& options)
    : pinned_time_(options.time),
      keys_(options.keys),
      first_paced_frame_(options.stop_at ? UINT32_MAX : options.first_paced_frame),
      stop_at_(options.stop_at),
      frame_(std::make_unique<IndexedFrame>()),
      native_(static_cast<size_t>(kMaxFrameWidth) * kMaxFrameHeight, kOpaque),
      picture_(std::make_unique<FrameScaler>(kScreenshotWidth, kScreenshotHeight)) {}

void PageHost::start(VirtualPc& pc) {
    vertical_retrace(pc, 0);
}

void PageHost::vertical_retrace(VirtualPc& pc, uint32_t frame) {
    const bool paced = ended_ || frame >= first_paced_frame_;
    if (paced && frame >= run_to_) {
        present(pc, frame);
        run_to_ = wait_for_due(frame);
    }
    if (stop_at_ == frame) {
        present(pc, frame);
        hold();
    }
    if (ended_) {
        // The program is gone: keys reach nobody, and nothing more is reported.
        take_typed_keys(pc.keyboard(), frame, false);
        return;
    }
    keys_.deliver_due(pc.keyboard(), frame);
    // Before play starts nothing is on screen to answer, so keys typed then are dropped.
    take_typed_keys(pc.keyboard(), frame, paced);
}

void PageHost::take_typed_keys(KeyboardPort& port, uint32_t frame, bool deliver) {
    for (int key = retrace_next_key(frame, deliver); key >= 0;
         key = retrace_next_key(frame, deliver)) {
        if (!deliver) continue;
        const ScanCodeBytes bytes =
            scan_codes_for(static_cast<SDL_Scancode>(key & 0xFFFF), (key & kReleased) != 0);
        for (uint8_t i = 0; i < bytes.size; ++i)
            port.deliver(bytes.bytes[i]);
    }
}

void PageHost::present(const VirtualPc& pc, uint32_t frame) {
    scan_out(pc, *frame_);
    for (size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = canvas_pixel(frame_->palette, i);
    const size_t count = static_cast<size_t>(frame_->width) * static_cast<size_t>(frame_->height);
    for (size_t p = 0; p < count; ++p)
        native_[p] = colours_[frame_->pixels[p]];
    retrace_show_native(native_.data(), frame_->width, frame_->height, frame);
    draw();
    ++drawn_;
    if (!ended_) report(pc, frame);
}

void PageHost::draw() {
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

uint32_t PageHost::wait_for_due(uint32_t frame) {
    uint32_t due = frame;
    while (due <= frame) {
        const double now = retrace_wait_for_animation_frame();
        answer_requests();
        due = due_retrace(pacing_, now, frame, retrace_page_was_hidden() != 0);
    }
    dropped_ += due - frame - 1;
    return due;
}

void PageHost::hold() {
    for (;;) {
        retrace_wait_for_animation_frame();
        answer_requests();
    }
}

void PageHost::answer_requests() {
    if (retrace_canvas_width() != canvas_width_ || retrace_canvas_height() != canvas_height_)
        draw();
    if (retrace_wants_picture()) {
        const auto rgb = picture_->scale(*frame_);
        retrace_save_picture(rgb.data(), picture_->width(), picture_->height());
    }
}

void PageHost::report(const VirtualPc& pc, uint32_t frame) {
    retrace_status(frame, drawn_, dropped_, ended_, exit_code_,
                   static_cast<double>(pc.keyboard().reads()));
}

void PageHost::show_final_screen(VirtualPc& pc, int exit_code) {
    ended_ = true;
    exit_code_ = exit_code;
    report(pc, pc.frames());
    // The machine keeps counting retraces, so the cursor blinks as on the DOS prompt.
    for (;;) {
        const uint32_t frame = pc.frames();
        while (pc.frames() == frame)
            pc.in(kInputStatus1);
    }
}

DosTime PageHost::time_of_day() {
    return retrace::time_of_day(pinned_time_);
}

void PageHost::console_output(char character) {
    retrace_console(static_cast<unsigned char>(character));
}

}  // namespace retrace
