// The window's lines on stderr, each one whole sentence.
#include "host/desktop/window_notes.hpp"

#include <cmath>
#include <cstdio>

#include "host/window/real_time_clock.hpp"
#include "host/window/retrace_pacer.hpp"
#include "host/window/screen_fit.hpp"

namespace retrace {
namespace {

// Turns a scale into pixels, "WIDTHxHEIGHT"; both the refused and the chosen scale go through it,
// so one note quotes them in the same form.
std::string size_text(int scale) {
    return std::to_string(scale * kBaseWindowWidth) + "x" +
           std::to_string(scale * kBaseWindowHeight);
}

}  // namespace

std::string scale_fallback_note(int requested, int chosen, int usable_width, int usable_height) {
    return "retrace: --scale " + std::to_string(requested) + " (" + size_text(requested) +
           ") does not fit the display's " + std::to_string(usable_width) + "x" +
           std::to_string(usable_height) + "; using --scale " + std::to_string(chosen) + " (" +
           size_text(chosen) + ")";
}

std::string refresh_note(int display_hertz) {
    // Zero or a negative rate counts as unknown; the fallback rate then stands in, so the note can
    // still state a speed.
    const bool known = display_hertz > 0;
    const int hertz = known ? display_hertz : kFallbackDisplayHertz;
    // The period is a fraction in nanoseconds, so its inverse times 1e9 is the rate in hertz.
    const double vga_hertz = 1e9 * static_cast<double>(kVgaRetracePeriod.denominator) /
                             static_cast<double>(kVgaRetracePeriod.numerator);
    // Signed percentage: a 60 Hz display against 70.086 Hz gives about -14.4, printed as "14.4 %
    // slower".
    const double change = (hertz / vga_hertz - 1.0) * 100.0;
    char pace[96];
    // Any smaller change would print as "0.0 %" with one decimal, so it is told as no change at
    // all.
    if (std::abs(change) < 0.05) {
        std::snprintf(pace, sizeof pace, "the demo plays at its own speed");
    } else {
        std::snprintf(pace, sizeof pace, "the demo plays %.1f %% %s than at the VGA's %.3f Hz",
                      std::abs(change), change < 0 ? "slower" : "faster", vga_hertz);
    }
    const std::string rate =
        known ? "the display's " + std::to_string(hertz) + " Hz"
              : "an assumed " + std::to_string(hertz) + " Hz (the display does not tell its rate)";
    return "retrace: --refresh display paces retraces at " + rate + ": " + pace;
}

}  // namespace retrace
