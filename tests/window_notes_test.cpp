// What the window says: the scale it fell back to, and the pace under display refresh.
#include "host/desktop/window_notes.hpp"

#include <gtest/gtest.h>

namespace retrace {
namespace {

// Pins two status lines as exact text. The first shows the fallback rule: a scale multiplies
// 320x240, so 10 asks for 3200x2400, and 4 is the largest that fits, since 5 would need 1200 rows
// of the 1170.
TEST(WindowNotes, ScaleFallbackNamesBothSizesAndTheDisplay) {
    EXPECT_EQ(scale_fallback_note(10, 4, 1920, 1170),
              "retrace: --scale 10 (3200x2400) does not fit the display's 1920x1170; using "
              "--scale 4 (1280x960)");
}

TEST(WindowNotes, RefreshNoteSaysTheRateAndHowTheDemoPlays) {
    struct Case {
        int hertz;
        const char* says;
    };
    // The percentage is the rate over 70.086, less one: 60 / 70.086 = 0.856 gives 14.4 % slower,
    // and 144 gives 2.055, so 105.5 % faster. Zero stands for an unknown rate and is reckoned as
    // 60.
    const Case cases[] = {
        {60, "the display's 60 Hz: the demo plays 14.4 % slower than at the VGA's 70.086 Hz"},
        {63, "the display's 63 Hz: the demo plays 10.1 % slower"},
        {70, "the display's 70 Hz: the demo plays 0.1 % slower"},
        {75, "the display's 75 Hz: the demo plays 7.0 % faster"},
        {144, "the display's 144 Hz: the demo plays 105.5 % faster"},
        {0, "an assumed 60 Hz (the display does not tell its rate): the demo plays 14.4 % slower"},
    };
    for (const Case& c : cases) {
        const std::string note = refresh_note(c.hertz);
        EXPECT_TRUE(note.starts_with("retrace: --refresh display paces retraces at ")) << note;
        EXPECT_NE(note.find(c.says), std::string::npos) << note;
        EXPECT_EQ(note.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace retrace
