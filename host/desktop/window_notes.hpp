// What the window tells the user in words: its lines on stderr.
#pragma once

#include <string>

namespace retrace {

// Why the window is smaller than --scale asked: the scale's window does not fit the usable
// display.
std::string scale_fallback_note(int requested, int chosen, int usable_width, int usable_height);

// --refresh display: the display's rate (0: it did not say) and how much slower or faster than
// the VGA's 70.086 Hz the demo then plays.
std::string refresh_note(int display_hertz);

}  // namespace retrace
