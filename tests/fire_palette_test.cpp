// The fire's palette: black, then the ramps from dark red through yellow to white.
#include "data/fire_palette.hpp"

#include <gtest/gtest.h>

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

TEST(FirePaletteTest, EveryEntryFollowsItsRamp) {
    constexpr unsigned kGreen[] = {3,  7,  10, 13, 17, 20, 23, 27, 30, 33,
                                   36, 40, 43, 46, 50, 53, 56, 60, 63};
    for (unsigned i = 0; i < 256; ++i) {
        Entry expected{0, 0, 0};
        if (i >= 153 && i <= 173) expected = {3 * (i - 152), 0, 0};
        if (i >= 174 && i <= 192) expected = {63, kGreen[i - 174], 0};
        if (i >= 193) expected = {63, 63, i - 192};
        EXPECT_EQ(entry(i), expected) << i;
    }
}

}  // namespace
}  // namespace retrace
