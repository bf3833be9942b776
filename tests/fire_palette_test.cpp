// The fire's palette: black, then the ramps from dark red through yellow to white.
#include "data/fire_palette.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace retrace {
namespace {

struct Entry {
    unsigned red;
    unsigned green;
    unsigned blue;
    bool operator==(const Entry&) const = default;
};

Entry entry(unsigned i) {
    return {fire_palette[3 * i], fire_palette[3 * i + 1], fire_palette[3 * i + 2]};
}

// Where each ramp begins and ends, as the palette is described: black up to heat 152, red
// in steps of 3 to full, then green, then blue up to white.
TEST(FirePaletteTest, TheRampsBeginAndEndWhereDescribed) {
    const struct {
        unsigned index;
        Entry colour;
    } landmarks[] = {
        {0, {0, 0, 0}},     {152, {0, 0, 0}},   {153, {3, 0, 0}},    {154, {6, 0, 0}},
        {172, {60, 0, 0}},  {173, {63, 0, 0}},  {174, {63, 3, 0}},   {192, {63, 63, 0}},
        {193, {63, 63, 1}}, {194, {63, 63, 2}}, {254, {63, 63, 62}}, {255, {63, 63, 63}},
    };
    for (const auto& landmark : landmarks)
        EXPECT_EQ(entry(landmark.index), landmark.colour) << landmark.index;
}

// The green ramp is 63·k/19 rounded: its values are given, not computed.
TEST(FirePaletteTest, TheGreenRampRoundsToTheNearestStep) {
    constexpr unsigned kGreen[] = {3,  7,  10, 13, 17, 20, 23, 27, 30, 33,
                                   36, 40, 43, 46, 50, 53, 56, 60, 63};
    for (unsigned i = 174; i <= 192; ++i)
        EXPECT_EQ(entry(i), (Entry{63, kGreen[i - 174], 0})) << i;
}

// Heat only brightens: no component ever falls from one entry to the next, none passes 63,
// and each ramp rises one component at a time.
TEST(FirePaletteTest, EveryComponentRisesWithTheHeatAndOneAtATime) {
    for (unsigned i = 1; i < 256; ++i) {
        const Entry before = entry(i - 1), now = entry(i);
        EXPECT_GE(now.red, before.red) << i;
        EXPECT_GE(now.green, before.green) << i;
        EXPECT_GE(now.blue, before.blue) << i;
        EXPECT_LE(std::max({now.red, now.green, now.blue}), 63u) << i;
        const int rising =
            (now.red != before.red) + (now.green != before.green) + (now.blue != before.blue);
        EXPECT_LE(rising, 1) << i;
    }
}

}  // namespace
}  // namespace retrace
