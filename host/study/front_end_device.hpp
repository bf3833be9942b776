// What sets the window and the page apart: a device that shows pictures and hands back input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/apng_writer.hpp"
#include "host/core/clip_range.hpp"
#include "host/core/host_run.hpp"
#include "host/core/scan_codes.hpp"
#include "host/study/study_overlay.hpp"
#include "platform/dac.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

struct StudyScreen;

// A key going down, repeating or coming up on the user's keyboard.
struct DesktopKey {
    HidUsage usage = 0;
    bool released = false;
    bool shift = false;
    bool repeat = false;
};

// A point of the canvas the overlay is drawn on, in that canvas's pixels.
struct CanvasPoint {
    int x = -1;
    int y = -1;
};

// What the device reported since it was last asked, besides its keys. A press, a drag and a
// release may all come between two polls: the points that matter to a drag are kept.
struct DeviceEvents {
    bool quit = false;  // the user closed the window
    bool pointer_moved = false;
    std::optional<CanvasPoint> pressed_at{};  // the primary button went down there, and may be up
    std::optional<CanvasPoint> dragged_to{};  // the last point while it was down, or let go there
    bool needs_redraw = false;  // resized or uncovered: the picture on screen is drawn again
    bool record_run = false;    // the device's own record control: the whole run as a video
};

// The pointer over the canvas the overlay is drawn on, in that canvas's pixels.
struct PointerState {
    int x = -1;  // -1, -1: off the canvas
    int y = -1;
    int canvas_width = 0;  // 0 before anything was drawn
    int canvas_height = 0;
    bool held = false;  // the primary button, or a finger, is down
};

// Study mode as the device shows it besides the picture.
struct StudyView {
    const OverlayFacts* overlay = nullptr;  // drawn over the scaled picture; null when hidden
    const StudyScreen* screen = nullptr;    // a view drawn before the overlay; null: the picture
    bool studying = false;
    bool paused = false;
};

class FrontEndDevice {
  public:
    virtual ~FrontEndDevice() = default;
    // Retrace `frame` is shown as `picture`, which stays valid until the next call. A played
    // frame is paced on the device's clock (the window waits for it, the page after it); a
    // held one is shown at once.
    virtual void present(const IndexedFrame& picture, uint32_t frame, const StudyView& view,
                         bool paced) = 0;
    // The picture presented last, again, as study mode stands now.
    virtual void redraw(const StudyView& view) = 0;
    // Whether played retrace `frame` passes unshown while the device catches up with its clock.
    virtual bool behind(uint32_t /*frame*/) const { return false; }
    // A hold is over: play goes on at the clock's pace from now, whatever time it took.
    virtual void resumed() {}
    // Appends the keys that arrived, in order. The device answers its own keys (F12 saves the
    // picture presented last, Alt+Enter toggles fullscreen) and never hands them on.
    virtual DeviceEvents poll(std::vector<DesktopKey>& keys) = 0;
    // While a frame is held: returns when an event arrives, or soon after.
    virtual void wait_for_events() = 0;
    // Where the pointer stands now, on the canvas drawn last.
    virtual PointerState pointer() const = 0;
    // Study mode's P: the DAC of retrace `frame`, saved where the device saves pictures.
    virtual void save_palette(const DacEntries& palette, uint32_t frame) = 0;
    // Study mode's E: how the device's animated PNGs are compressed; none where it makes none.
    virtual ApngDeflate clip_deflate() const { return nullptr; }
    // The animated PNG of frames `clip`, saved where the device saves pictures, under a name
    // that takes no file's place. Returns the name, or empty when it failed (said on stderr).
    virtual std::string save_clip(std::span<const uint8_t> /*apng*/, ClipRange /*clip*/) {
        return {};
    }
    // Study mode's R, or the record control: frames `clip` as a video, made by a run of its own
    // with `repeat`, the settings that make this run again. Returns whether the device started
    // it: the page does, the window leaves videos to --record.
    virtual bool record_clip(ClipRange /*clip*/, const RunSettings& /*repeat*/) { return false; }
    // Before the first run starts: the run as it goes, its key timeline included.
    virtual void follow(const RunSoFar& /*run*/) {}
    // `key` reaches the program's keyboard port as retrace `frame` begins.
    virtual void key_delivered(uint32_t /*frame*/, const DesktopKey& /*key*/) {}
    // UTF-8, set only when it changes.
    virtual void set_title(const char* title) = 0;
    // The program ended after retrace `frame`.
    virtual void run_ended(uint32_t /*frame*/) {}
    // The device's own files, finished when the program ended, are put in place with the run's
    // outputs; or, when the run failed, dropped.
    virtual void commit_files() {}
    virtual void abandon_files() {}
};

}  // namespace retrace
