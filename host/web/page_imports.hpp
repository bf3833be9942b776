// What the page's C++ asks of its JavaScript side (web/library_page.js).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/window/sharp_scaler.hpp"

// Taps cross as two uint16 each, source pixel then weight.
static_assert(sizeof(retrace::AxisTap) == 2 * sizeof(uint16_t));

extern "C" {
// Suspends the program until the browser's next animation frame, or with `or_key` until a key
// comes first; returns the time in ms. The only call that suspends, so the demo stays one
// straight-line program.
double retrace_wait_for_animation_frame(int or_key);
// Whether the page was hidden since the last call.
int retrace_page_was_hidden();
// The canvas's size in device pixels.
int retrace_canvas_width();
int retrace_canvas_height();
// RGBA pixels, `width` × `height`, for the canvas, of which only the rectangle at (x, y)
// changed since the last call.
void retrace_draw(const uint32_t* pixels, int width, int height, int x, int y, int changed_width,
                  int changed_height);
// Whether the GPU draws the canvas from the indexed picture (retrace_draw_indexed); where it
// does not, the program draws RGBA pixels (retrace_draw).
int retrace_gpu_scales();
// The GPU's taps: per content column and row, the source pixel and blend weight.
void retrace_draw_taps(const retrace::AxisTap* columns, int column_count,
                       const retrace::AxisTap* rows, int row_count);
// The picture, one index a pixel, and its 256 colours (R, G, B, A bytes), drawn into the canvas's
// content area at (x, y) by the last taps; the rest of the canvas black.
void retrace_draw_indexed(const uint8_t* indices, int width, int height, const uint32_t* colours,
                          int x, int y, int area_width, int area_height);
// The frame on screen at its native size, RGBA, for anyone who asks the page for it.
void retrace_show_native(const uint32_t* pixels, int width, int height, uint32_t frame);
// The next key typed, HID usage in the low 16 bits, bit 16 set for a release, bit 17 while
// Shift is held, bit 18 for a key's repeat; -1 for none.
int retrace_next_key();
// A key (encoded as retrace_next_key gives it) reaches the program as retrace `frame` begins.
void retrace_key_delivered(uint32_t frame, int key);
// The run's keys so far as FRAME:CODE lines, for links that replay it: the URL's keys and the
// keys typed that reached the program.
void retrace_link_keys(const char* lines);
// The pointer (a mouse, a pen or a finger) over the canvas in device pixels, -1 when it is
// elsewhere; whether it moved since the last call; whether its primary button or the finger
// is down now. Whether it went down since the last call, and where; whether it moved while
// down or was let go since the last call, and its last point then.
int retrace_pointer_x();
int retrace_pointer_y();
int retrace_pointer_moved();
int retrace_pointer_held();
int retrace_pointer_pressed(int* x, int* y);
int retrace_pointer_dragged(int* x, int* y);
// Where the scrub bar stands on the canvas while it is shown: its line of `length` pixels from
// `left` at row `y` spans frames 1 to `total`, and its rows [top, bottom) take a finger as a
// drag instead of a tap or a swipe. A length of 0 while it is not shown.
void retrace_scrub_bar(int left, int y, int length, uint32_t total, int top, int bottom);
// The thumbnail of frame `frame` drawn over the bar at [left, left + width) × [top, top +
// height) of the canvas; frame 0 while none is.
void retrace_scrub_thumbnail(uint32_t frame, int left, int top, int width, int height);
// Whether the user asked for the picture since the last call.
int retrace_wants_picture();
// Whether the user asked for a recording of the whole run since the last call.
int retrace_wants_recording();
// An RGB888 picture to offer as a PNG download.
void retrace_save_picture(const uint8_t* rgb, int width, int height);
// Compresses `size` bytes into one zlib stream with the browser's CompressionStream, suspending
// the program until it is done; returns the stream's length, or -1 when it failed. The stream
// is then copied to `out` by retrace_take_deflated.
int retrace_deflate(const uint8_t* bytes, size_t size);
void retrace_take_deflated(uint8_t* out);
// An animated PNG of frames `first` to `last` to offer as a download, named after them.
void retrace_save_clip(const uint8_t* apng, size_t size, uint32_t first, uint32_t last);
// A text file to offer as a download, numbered with the pictures, its name ending in
// `extension`.
void retrace_save_text(const char* extension, const char* text);
// Study mode's R or the record control: frames `first` to `last` (0: the run's own start or
// end) of a run at the time of day `time` (HH:MM:SS.hh) with the key timeline `keys` (one
// FRAME:CODE line each), which make this run again, recorded as a video in a worker. 0 where
// the page cannot record, 1 when it records (or already did).
int retrace_record_clip(uint32_t first, uint32_t last, const char* time, const char* keys);
// Retrace `frame` is on screen (or the program ended after it); `drawn` frames so far, and
// `dropped` retraces that ran without being seen.
void retrace_status(uint32_t frame, uint32_t drawn, uint32_t dropped, int ended);
void retrace_error(const char* message);
// One of study mode's keys as a user names it, and what it does, for the page's help.
void retrace_study_key(const char* key, const char* does);
// The page's title, UTF-8: the frame and scene while studying.
void retrace_set_title(const char* title);
// Whether study mode is on, holds the frame on screen and shows its overlay; while it is on,
// every key is its.
void retrace_study(int studying, int paused, int overlay);
}
