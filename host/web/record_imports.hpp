// What the recorder's C++ asks of its worker's JavaScript side (web/library_record.js).
#pragma once

#include <cstdint>

extern "C" {
// The clip is about to start: `frames` retraces (of a whole run) at `width` × `height`.
void retrace_record_start(uint32_t frames, int width, int height);
// One picture of the clip, RGBX, shown from `start_us` for `duration_us` microseconds of the
// clip's time, after which `frames_done` retraces of the clip are recorded. Suspends the run
// until the encoder can take the next.
void retrace_record_frame(const uint8_t* rgbx, int width, int height, double start_us,
                          double duration_us, uint32_t frames_done);
// The clip is over after `frames` retraces; the run's exit code.
void retrace_record_end(uint32_t frames, int exit_code);
// The run could not start: one line saying why.
void retrace_record_failed(const char* message);
}
