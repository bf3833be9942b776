// Pacing by animation frames, drawing into the canvas, the page's keys and downloads.
#include "host/web/page_front_end.hpp"

#include <algorithm>
#include <string>

#include "host/core/key_text.hpp"
#include "host/core/options.hpp"
#include "host/core/scan_codes.hpp"
#include "host/core/time_of_day.hpp"
#include "host/shots/screenshot.hpp"
#include "host/study/frame_file_name.hpp"
#include "host/study/palette_file.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/scrub_thumbnails.hpp"
#include "host/study/study_keys.hpp"
#include "host/study/study_screen.hpp"
#include "host/web/page_imports.hpp"
#include "platform/dac.hpp"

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

// The page has no zlib: the browser's deflate makes the same kind of stream, a level of its own.
bool browser_deflate(const uint8_t* bytes, size_t size, int /*level*/, std::vector<uint8_t>& out) {
    const int length = retrace_deflate(bytes, size);
    if (length < 0) return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(length));
    retrace_take_deflated(out.data() + at);
    return true;
}

}  // namespace

RouterPlay page_play(const PagePlay& play, const DemoProgram* demo) {
    return {.first_shown_frame = play.first_paced_frame,
            .stop_at = play.stop_at,
            .study = play.study,
            .after_the_end = AfterTheEnd::kStay,
            .demo = demo};
}

PageDevice::PageDevice()
    : native_(static_cast<size_t>(kMaxFrameWidth) * kMaxFrameHeight, kOpaque),
      gpu_(retrace_gpu_scales() != 0),
      sent_indices_(static_cast<size_t>(kMaxFrameWidth) * kMaxFrameHeight),
      download_(std::make_unique<FrameScaler>(kScreenshotWidth, kScreenshotHeight)) {
    // The page's help lists study mode's keys from the one table that defines them.
    for (const StudyKey& key : kStudyKeys)
        retrace_study_key(std::string(key.key).c_str(), std::string(key.does).c_str());
}

void PageDevice::present(const IndexedFrame& picture, uint32_t frame, const StudyView& view,
                         bool paced) {
    picture_ = &picture;
    for (size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = canvas_pixel(picture.palette, i);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t p = 0; p < count; ++p)
        native_[p] = colours_[picture.pixels[p]];
    retrace_show_native(native_.data(), picture.width, picture.height, frame);
    draw(view);
    ++drawn_;
    if (!ended_) retrace_status(frame, drawn_, dropped_, 0);
    if (paced) run_to_ = wait_for_due(frame);
}

void PageDevice::redraw(const StudyView& view) {
    if (picture_) draw(view);
}

void PageDevice::draw(const StudyView& view) {
    view_ = view;
    const int width = retrace_canvas_width();
    const int height = retrace_canvas_height();
    if (width <= 0 || height <= 0) return;
    // The picture fills the largest centred 4:3 area, as on a monitor: pixels are not square.
    const ContentArea area = content_area(width, height);
    const bool resized = width != canvas_width_ || height != canvas_height_;
    canvas_width_ = width;
    canvas_height_ = height;
    const bool drawn_over = view.overlay != nullptr || view.screen != nullptr;
    if (gpu_ && !drawn_over) {
        // The overlay's pixels leave the canvas only when the picture is drawn whole.
        draw_indexed(area, resized || overlay_drawn_);
        retrace_scrub_bar(0, 0, 0, 0, -1, -1);
        retrace_scrub_thumbnail(0, 0, 0, 0, 0);
    } else {
        draw_pixels(view, area, width, height);
    }
    overlay_drawn_ = drawn_over;
    if (keys_changed_ && run_ != nullptr) {
        // The page's links replay the run with its keys, the typed ones included.
        retrace_link_keys(key_lines(run_->keys()).c_str());
        keys_changed_ = false;
    }
    retrace_study(view.studying, view.paused, view.overlay != nullptr);
}

void PageDevice::draw_pixels(const StudyView& view, const ContentArea& area, int width,
                             int height) {
    uint32_t* origin = canvas_.data() + area.y * width + area.x;
    WrittenArea written{.left = 0, .top = 0, .right = width, .bottom = height};
    if (width != pixels_width_ || height != pixels_height_) {
        // Resizing happens between frames, never in the demo's own loop.
        canvas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kOpaque);
        pixels_width_ = width;
        pixels_height_ = height;
        origin = canvas_.data() + area.y * width + area.x;
        scaler_.scale(*picture_, colours_, origin, width, area.width, area.height);
    } else if (view.overlay || view.screen || overlay_drawn_) {
        // The overlay reaches over the black margins: the picture alone clears them again.
        std::fill(canvas_.begin(), canvas_.end(), kOpaque);
        scaler_.scale(*picture_, colours_, origin, width, area.width, area.height);
    } else {
        // The canvas holds the last picture, so only the pixels that changed are scaled and
        // handed on, as in the window.
        const WrittenArea changed =
            scaler_.rescale(*picture_, colours_, origin, width, area.width, area.height);
        written = {.left = changed.left + area.x,
                   .top = changed.top + area.y,
                   .right = changed.right + area.x,
                   .bottom = changed.bottom + area.y};
    }
    // Drawn after scaling, at the canvas's own pixels, so it is sharp at any size; the native
    // frame and the picture F12 saves never see it.
    const RgbCanvas canvas{.pixels = canvas_,
                           .width = width,
                           .height = height,
                           .pitch = width,
                           .red_shift = 0,
                           .green_shift = 8,
                           .blue_shift = 16,
                           .opaque = kOpaque};
    if (view.screen) draw_study_screen(*view.screen, canvas);
    OverlayRect thumbnail_at;
    uint32_t thumbnail_frame = 0;
    if (view.overlay) {
        const ScrubBar bar = scrub_bar_of(width, height, view.overlay->total);
        retrace_scrub_bar(bar.left, bar.y, bar.length, bar.total, bar.area.y, bar.area.bottom());
        draw_overlay(*view.overlay, canvas);
        if (const ScrubThumbnail* thumbnail = view.overlay->thumbnail) {
            thumbnail_frame = thumbnail->frame;
            thumbnail_at = thumbnail_rect(bar, bar.x_of(thumbnail->frame), width);
        }
    }
    if (!view.overlay) retrace_scrub_bar(0, 0, 0, 0, -1, -1);
    if (!written.empty()) {
        retrace_draw(canvas_.data(), width, height, written.left, written.top,
                     written.right - written.left, written.bottom - written.top);
    }
    retrace_scrub_thumbnail(thumbnail_frame, thumbnail_at.x, thumbnail_at.y, thumbnail_at.width,
                            thumbnail_at.height);
}

void PageDevice::draw_indexed(const ContentArea& area, bool whole) {
    const IndexedFrame& picture = *picture_;
    if (picture.width != sent_width_ || picture.height != sent_height_ ||
        area.width != tapped_width_ || area.height != tapped_height_) {
        // The one plan of the window's rule, handed to the GPU as it is.
        const std::vector<AxisTap> columns = plan_axis(picture.width, area.width);
        const std::vector<AxisTap> rows = plan_axis(picture.height, area.height);
        retrace_draw_taps(columns.data(), area.width, rows.data(), area.height);
        tapped_width_ = area.width;
        tapped_height_ = area.height;
        whole = true;
    }
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // Held frames and still scenes cost the GPU nothing.
    if (!whole && colours_ == sent_colours_ &&
        std::equal(sent_indices_.begin(), sent_indices_.begin() + static_cast<ptrdiff_t>(count),
                   picture.pixels.begin())) {
        return;
    }
    std::copy_n(picture.pixels.begin(), count, sent_indices_.begin());
    sent_colours_ = colours_;
    sent_width_ = picture.width;
    sent_height_ = picture.height;
    retrace_draw_indexed(picture.pixels.data(), picture.width, picture.height, sent_colours_.data(),
                         area.x, area.y, area.width, area.height);
}

DeviceEvents PageDevice::poll(std::vector<DesktopKey>& keys) {
    answer_requests();
    for (int key = retrace_next_key(); key >= 0; key = retrace_next_key()) {
        keys.push_back({.usage = static_cast<HidUsage>(key & 0xFFFF),
                        .released = (key & kReleased) != 0,
                        .shift = (key & kShift) != 0,
                        .repeat = (key & kRepeat) != 0});
    }
    CanvasPoint pressed;
    CanvasPoint dragged;
    const bool was_pressed = retrace_pointer_pressed(&pressed.x, &pressed.y) != 0;
    const bool was_dragged = retrace_pointer_dragged(&dragged.x, &dragged.y) != 0;
    return {.quit = false,
            .pointer_moved = retrace_pointer_moved() != 0,
            .pressed_at = was_pressed ? std::optional(pressed) : std::nullopt,
            .dragged_to = was_dragged ? std::optional(dragged) : std::nullopt,
            .needs_redraw = false,
            .record_run = retrace_wants_recording() != 0};
}

void PageDevice::wait_for_events() {
    // A key is answered as it comes, not at the next animation frame.
    retrace_wait_for_animation_frame(1);
}

PointerState PageDevice::pointer() const {
    return {.x = retrace_pointer_x(),
            .y = retrace_pointer_y(),
            .canvas_width = canvas_width_,
            .canvas_height = canvas_height_,
            .held = retrace_pointer_held() != 0};
}

void PageDevice::save_palette(const DacEntries& palette, uint32_t frame) {
    retrace_save_text(".gpl", gimp_palette_text(palette, frame).c_str());
}

bool PageDevice::record_clip(ClipRange clip, const RunSettings& repeat) {
    return retrace_record_clip(clip.first, clip.last,
                               time_text(time_of_day(repeat.pinned_time)).c_str(),
                               key_lines(repeat.keys).c_str()) != 0;
}

ApngDeflate PageDevice::clip_deflate() const {
    return browser_deflate;
}

std::string PageDevice::save_clip(std::span<const uint8_t> apng, ClipRange clip) {
    retrace_save_clip(apng.data(), apng.size(), clip.first, clip.last);
    return clip_file_name(clip.first, clip.last, 1);
}

void PageDevice::key_delivered(uint32_t frame, const DesktopKey& key) {
    retrace_key_delivered(frame, key.usage | (key.released ? kReleased : 0) |
                                     (key.shift ? kShift : 0) | (key.repeat ? kRepeat : 0));
    // The host adds its codes to the run's timeline once the frame's keys are in.
    keys_changed_ = true;
}

void PageDevice::set_title(const char* title) {
    retrace_set_title(title);
}

void PageDevice::run_ended(uint32_t frame) {
    ended_ = true;
    retrace_status(frame, drawn_, dropped_, 1);
}

void PageDevice::resumed() {
    // Play goes on from here at the grid's pace, whatever time the hold took.
    pacing_ = PagePacing{};
    run_to_ = 0;
}

uint32_t PageDevice::wait_for_due(uint32_t frame) {
    uint32_t due = frame;
    while (due <= frame) {
        const double now = retrace_wait_for_animation_frame(0);
        answer_requests();
        due = due_retrace(pacing_, now, frame, retrace_page_was_hidden() != 0);
    }
    dropped_ += due - frame - 1;
    return due;
}

void PageDevice::answer_requests() {
    if (!picture_) return;
    if (retrace_canvas_width() != canvas_width_ || retrace_canvas_height() != canvas_height_)
        draw(view_);
    if (retrace_wants_picture()) {
        const auto rgb = download_->scale(*picture_);
        retrace_save_picture(rgb.data(), kScreenshotWidth, kScreenshotHeight);
    }
}

}  // namespace retrace
