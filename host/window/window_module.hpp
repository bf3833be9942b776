// What the program and its window module agree on: one C entry point, a table of plain
// functions over plain structs, and a version.
//
// The module holds SDL2 and the window's own code only, so that --version, headless runs and
// recordings load no display library. The run, study mode, the overlay, the scaling and the
// screenshots stay in the program, which draws each picture into a surface the window lends.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever a struct or a function below changes: the program and the module are built
// together and refuse each other otherwise.
#define RETRACE_WINDOW_DEVICE_VERSION 6u

struct RetraceWindowSettings {
    int scale;  // 0: the largest that fits the display; too large: the largest that fits
    int fullscreen;
    int vsync;  // present waits for the display's refresh
    // The last run's window, for a run that asks neither scale nor fullscreen; 0: none.
    int remembered_width;
    int remembered_height;
    int remembered_fullscreen;
    // icon_size × icon_size RGBA pixels, straight alpha; null: the desktop's generic icon.
    const uint8_t* icon;
    int icon_size;
    // Called, and never returning, when the connection to the display breaks: nothing of the
    // window can be used any more, and no exception may pass through the display library.
    void (*lost)(const char* why);
};

// How the window opened and how it stands now: what the program says and keeps of it.
struct RetraceWindowPlacement {
    int refused_scale;  // the scale asked that did not fit; 0 when none was refused
    int scale;          // the one used instead
    int usable_width;   // of the display it opened on, less panels and docks
    int usable_height;
    int windowed_width;  // the window's size when not fullscreen
    int windowed_height;
    int fullscreen;
    int draws_somewhere;  // 0 on SDL's dummy and offscreen drivers: nothing worth keeping
};

// The window's pixels, lent between lock and present: 32 bits each, channels at their shifts.
struct RetraceSurface {
    uint32_t* pixels;
    int width;
    int height;
    int pitch;  // in pixels
    int red_shift;
    int green_shift;
    int blue_shift;
    uint32_t opaque;  // bits every pixel carries
};

// Window pixels [left, right) × [top, bottom).
struct RetraceRect {
    int left;
    int top;
    int right;
    int bottom;
};

enum RetraceWindowEventType {
    kRetraceEventKey = 1,  // usage, released, repeat, modifiers
    kRetraceEventQuit,     // the close button or the desktop's request
    kRetraceEventPointer,  // moved, or a button went down or up: x, y (-1, -1 when it left the
                           // window), buttons
    kRetraceEventExposed,  // shown, resized or uncovered: the whole window is drawn again
};

inline constexpr uint32_t kRetraceModifierShift = 1u << 0;
inline constexpr uint32_t kRetraceModifierAlt = 1u << 1;
inline constexpr uint32_t kRetraceModifierControl = 1u << 2;

struct RetraceWindowEvent {
    int type;
    uint16_t usage;  // the key's USB HID usage on the keyboard page
    uint8_t released;
    uint8_t repeat;
    uint32_t modifiers;
    int x;
    int y;
    uint32_t buttons;  // bit n: mouse button n + 1 held, after this event
};

// Why a window could not be opened, one line.
struct RetraceWindowError {
    char text[256];
};

struct RetraceWindow;

struct RetraceWindowDevice {
    uint32_t version;
    // Opens the window; null with the reason in `error` (no display, no video driver).
    RetraceWindow* (*open)(const RetraceWindowSettings* settings, RetraceWindowError* error);
    void (*close)(RetraceWindow* window);
    // The display's refresh rate, 0 when unknown.
    int (*display_hertz)(RetraceWindow* window);
    // Lends the window's pixels; 0 when there are none to draw into now.
    int (*lock)(RetraceWindow* window, RetraceSurface* surface);
    // Gives them back and shows the rectangles drawn (up to 8); 0: the whole window; a
    // negative count: nothing changed.
    void (*present)(RetraceWindow* window, const RetraceRect* rects, int count);
    // The next event that arrived, 0 when none is waiting.
    int (*next_event)(RetraceWindow* window, RetraceWindowEvent* event);
    // Waits up to `milliseconds` for an event.
    void (*wait_for_event)(RetraceWindow* window, int milliseconds);
    void (*set_fullscreen)(RetraceWindow* window, int fullscreen);
    // UTF-8.
    void (*set_title)(RetraceWindow* window, const char* title);
    void (*placement)(RetraceWindow* window, RetraceWindowPlacement* placement);
};

// The module's one export.
#define RETRACE_WINDOW_DEVICE_SYMBOL "retrace_window_device"
using RetraceWindowDeviceEntry = const RetraceWindowDevice* (*)();

}  // extern "C"

namespace retrace {
inline constexpr char kWindowModuleFile[] = "retrace-window.so";
}  // namespace retrace
