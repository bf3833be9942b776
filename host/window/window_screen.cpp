// The window's picture drawn in the program: scaled where it changed, the overlay over it; the
// device's events turned into keys.
#include "host/window/window_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/core/frame_scaler.hpp"
#include "host/core/host_error.hpp"
#include "host/desktop/icon_art.hpp"
#include "host/desktop/window_notes.hpp"
#include "host/desktop/window_state.hpp"
#include "host/output/interruption.hpp"
#include "host/study/study_screen.hpp"

namespace retrace {
namespace {

// Draws the program's frames into the pixels the window module lends and turns the module's events
// into input. Each picture goes through a lock, palette mapping, a full or partial scale, optional
// overlays and a present that names what changed. One redraw flag ties the two halves together:
// events, fullscreen switches, size changes and overlays set it, and the next picture then
// repaints everything. The constructor opens the window and the destructor saves its state before
// closing it, so every call in between can rely on an open window.
constexpr HidUsage kHidEnter = 0x28;
constexpr HidUsage kHidF12 = 0x45;
constexpr HidUsage kHidKeypadEnter = 0x58;
// The icon size panels and task bars ask most; they scale it to theirs.
constexpr int kWindowIconSize = 64;

// Only the shifts and the opaque bits decide a pixel's value, so a change of size, pitch or
// address does not count as a new layout.
bool same_layout(const RetraceSurface& a, const RetraceSurface& b) {
    return a.red_shift == b.red_shift && a.green_shift == b.green_shift &&
           a.blue_shift == b.blue_shift && a.opaque == b.opaque;
}

// The canvas borrows the lent pixels and is valid only until present. Its span covers pitch ×
// height, so it includes any padding at the row ends.
RgbCanvas canvas_of(const RetraceSurface& surface) {
    return {.pixels = {surface.pixels,
                       static_cast<size_t>(surface.pitch) * static_cast<size_t>(surface.height)},
            .width = surface.width,
            .height = surface.height,
            .pitch = surface.pitch,
            .red_shift = surface.red_shift,
            .green_shift = surface.green_shift,
            .blue_shift = surface.blue_shift,
            .opaque = surface.opaque};
}

// Black is the opaque bits with every colour channel zero. Rows advance by the pitch but are
// filled to the width, which leaves the padding alone.
void fill_black(const RetraceSurface& surface) {
    for (int y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.pixels + static_cast<size_t>(y) * surface.pitch;
        std::fill(row, row + surface.width, surface.opaque);
    }
}

}  // namespace

// The palette holds three six-bit components per colour, so colour 2 reads entries 6, 7 and 8.
PixelColours window_colours(const RetraceSurface& surface, const DacEntries& palette) {
    const RgbCanvas canvas = canvas_of(surface);
    PixelColours colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] =
            canvas.pixel(expand_six_bits(palette[i * 3]), expand_six_bits(palette[i * 3 + 1]),
                         expand_six_bits(palette[i * 3 + 2]));
    }
    return colours;
}

WindowScreen::WindowScreen(const RetraceWindowDevice& device, const WindowSettings& settings)
    : device_(device),
      state_path_(window_state_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
    // The last run's window counts only when the command line chooses none.
    std::optional<WindowState> remembered;
    if (settings.scale == 0 && !settings.fullscreen && !state_path_.empty()) {
        remembered = load_window_state(state_path_);
    }
    // This buffer must outlive the open call below, which gets only a pointer to it.
    const std::vector<uint8_t> icon = draw_icon(kWindowIconSize);
    const RetraceWindowSettings asked{
        .scale = settings.scale,
        .fullscreen = settings.fullscreen ? 1 : 0,
        .vsync = settings.vsync ? 1 : 0,
        .remembered_width = remembered ? remembered->width : 0,
        .remembered_height = remembered ? remembered->height : 0,
        .remembered_fullscreen = remembered && remembered->fullscreen ? 1 : 0,
        .icon = icon.data(),
        .icon_size = kWindowIconSize,
        .lost = end_run_at_once};
    RetraceWindowError why{};
    window_ = device_.open(&asked, &why);
    // Throwing from the constructor means the destructor never runs, which is why the destructor
    // uses the window without a null check.
    if (!window_) {
        throw HostError{std::string("cannot open a window: ") + why.text +
                        "; use --headless to run without one, or --headless --record FILE for "
                        "a video"};
    }
    RetraceWindowPlacement placement{};
    device_.placement(window_, &placement);
    fullscreen_ = placement.fullscreen != 0;
    if (placement.refused_scale > 0) {
        std::fprintf(stderr, "%s\n",
                     scale_fallback_note(placement.refused_scale, placement.scale,
                                         placement.usable_width, placement.usable_height)
                         .c_str());
    }
    // The rate is asked of the window, so this has to follow a successful open.
    if (settings.vsync) std::fprintf(stderr, "%s\n", refresh_note(display_hertz()).c_str());
}

WindowScreen::~WindowScreen() {
    RetraceWindowPlacement placement{};
    // The placement has to be read while the window still exists, before the close below.
    device_.placement(window_, &placement);
    // A driver that draws nowhere has no window worth keeping for the next run.
    if (placement.draws_somewhere && !state_path_.empty()) {
        save_window_state(state_path_, {placement.windowed_width, placement.windowed_height,
                                        placement.fullscreen != 0});
    }
    device_.close(window_);
}

const PixelColours& WindowScreen::colours_for(const RetraceSurface& surface,
                                              const DacEntries& palette) {
    if (!same_layout(surface, mapped_layout_) || palette != mapped_palette_) {
        mapped_colours_ = window_colours(surface, palette);
        mapped_palette_ = palette;
        // The stored copy also holds the lent pixel pointer, which is stale after present; only
        // its layout fields may be used.
        mapped_layout_ = surface;
    }
    return mapped_colours_;
}

WrittenArea WindowScreen::present(const IndexedFrame& frame, bool always,
                                  const OverlayFacts* overlay, const StudyScreen* screen) {
    RetraceSurface surface{};
    // Without a surface nothing is presented and the redraw flag stays as it was, so a pending
    // full redraw waits for the next successful lock.
    if (!device_.lock(window_, &surface)) return {};
    // Compare before the stored size is overwritten. It starts at 0 × 0, so the first surface
    // counts as resized.
    if (surface.width != width_ || surface.height != height_) needs_redraw_ = true;
    width_ = surface.width;
    height_ = surface.height;
    const PixelColours& colours = colours_for(surface, frame.palette);
    // The picture fills the largest centred 4:3 area, as on a monitor: pixels are not square.
    const ContentArea area = content_area(surface.width, surface.height);
    // The pitch counts pixels, so no byte conversion is needed. In an 800 × 480 window the picture
    // is 640 × 480 and starts 80 pixels into the first row.
    uint32_t* origin = surface.pixels + area.y * surface.pitch + area.x;
    // The surface keeps the last picture, so only the pixels that changed are scaled into it.
    WrittenArea written;
    if (needs_redraw_) {
        // The scaler fills only the picture's area, so the margins must be cleared here or they
        // would keep old pixels.
        fill_black(surface);
        scaler_.scale(frame, colours, origin, surface.pitch, area.width, area.height);
    } else {
        written = scaler_.rescale(frame, colours, origin, surface.pitch, area.width, area.height);
    }
    if (screen) draw_study_screen(*screen, canvas_of(surface));
    if (overlay) draw_overlay(*overlay, canvas_of(surface));
    WrittenArea updated{0, 0, surface.width, surface.height};
    // After a full scale the written area is still empty, so this test must come before the empty
    // check, or a full redraw would pass as no change.
    if (needs_redraw_ || always || overlay || screen) {
        device_.present(window_, nullptr, 0);
    } else if (written.empty()) {
        // The surface was locked, so it must be given back even when no pixel changed; the
        // negative count does just that.
        device_.present(window_, nullptr, -1);
        updated = {};
    } else {
        // The scaler reports positions relative to the picture, the device wants window positions:
        // with the picture at x = 80, a left edge of 10 becomes 90.
        updated = {area.x + written.left, area.y + written.top, area.x + written.right,
                   area.y + written.bottom};
        const RetraceRect changed{updated.left, updated.top, updated.right, updated.bottom};
        device_.present(window_, &changed, 1);
    }
    // The overlay covers parts of the picture and the margins: the next picture is drawn whole.
    needs_redraw_ = overlay != nullptr || screen != nullptr;
    return updated;
}

void WindowScreen::handle_key(const RetraceWindowEvent& event, WindowInput& input,
                              std::vector<DesktopKey>& keys) {
    const HidUsage key = event.usage;
    // The usage indexes a bitset of this size, so larger values are dropped first.
    if (key >= kKeyUsages) return;
    const bool released = event.released != 0;
    // Once the window has taken a press, its repeats and its release are swallowed here, even if
    // Alt came up before Enter. Otherwise a held key would toggle or shoot again on each repeat,
    // and the program would see a release without a press.
    if (held_by_window_[key]) {
        if (released) held_by_window_[key] = false;
        return;
    }
    if (!released && key == kHidF12) {
        held_by_window_[key] = true;
        ++input.screenshots;
        return;
    }
    const bool enter = key == kHidEnter || key == kHidKeypadEnter;
    if (!released && enter && (event.modifiers & kRetraceModifierAlt)) {
        held_by_window_[key] = true;
        fullscreen_ = !fullscreen_;
        device_.set_fullscreen(window_, fullscreen_ ? 1 : 0);
        needs_redraw_ = true;
        return;
    }
    keys.push_back({.usage = key,
                    .released = released,
                    .shift = (event.modifiers & kRetraceModifierShift) != 0,
                    .repeat = event.repeat != 0});
}

// Drains the queue until the device has no more events, folding them into one result.
WindowInput WindowScreen::pump(std::vector<DesktopKey>& keys) {
    WindowInput input;
    RetraceWindowEvent event{};
    while (device_.next_event(window_, &event)) {
        switch (event.type) {
            case kRetraceEventQuit:
                input.quit = true;
                break;
            case kRetraceEventKey:
                handle_key(event, input, keys);
                break;
            case kRetraceEventExposed:
                needs_redraw_ = true;
                input.window_changed = true;
                break;
            case kRetraceEventPointer: {
                const bool held = (event.buttons & 1u) != 0;  // the left button
                const CanvasPoint point{event.x, event.y};
                // Leaving the window is no point of a drag, which goes on outside it.
                const bool left = event.x == -1 && event.y == -1;
                // Only the first press of a pump is kept. A press at (10, 10), a move to (20, 15)
                // and a release at (22, 15) in one pump give a press at (10, 10) and a drag to
                // (22, 15).
                if (held && !pointer_held_ && !input.pressed_at) input.pressed_at = point;
                // The held state is still the previous event's here, so the release itself also
                // records its point; updating it earlier would lose where the button came up.
                if ((held || pointer_held_) && !left) input.dragged_to = point;
                pointer_held_ = held;
                pointer_x_ = event.x;
                pointer_y_ = event.y;
                input.pointer_moved = true;
                break;
            }
            default:
                break;
        }
    }
    return input;
}

}  // namespace retrace
