// What the page's C++ asks of its JavaScript side (web/library_page.js).
#pragma once

#include <cstdint>

extern "C" {
// Suspends the program until the browser's next animation frame; returns its timestamp in ms.
// The only call that suspends, so the demo stays one straight-line program.
double retrace_wait_for_animation_frame();
// Whether the page was hidden since the last call.
int retrace_page_was_hidden();
// The canvas's size in device pixels.
int retrace_canvas_width();
int retrace_canvas_height();
// RGBA pixels, `width` × `height`, for the canvas.
void retrace_draw(const uint32_t* pixels, int width, int height);
// The frame on screen at its native size, RGBA, for anyone who asks the page for it.
void retrace_show_native(const uint32_t* pixels, int width, int height, uint32_t frame);
// The next key typed, HID usage in the low 16 bits, bit 16 set for a release; -1 for none.
// `delivered`: whether it reaches the program, as retrace `frame` begins.
int retrace_next_key(uint32_t frame, int delivered);
// Whether the user asked for the picture since the last call.
int retrace_wants_picture();
// An RGB888 picture to offer as a PNG download.
void retrace_save_picture(const uint8_t* rgb, int width, int height);
// Retrace `frame` is on screen (or the program ended after it); `drawn` frames so far, and
// `dropped` retraces that ran without being seen.
void retrace_status(uint32_t frame, uint32_t drawn, uint32_t dropped, int ended);
void retrace_error(const char* message);
}
