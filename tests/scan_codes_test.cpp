// Desktop keys to scan code set 1: make and break, the E0h prefix, the long sequences.
#include "host/core/scan_codes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace retrace {
namespace {

// The keys by their USB HID usage on the keyboard page, as desktops report them.
constexpr HidUsage kUnknown = 0x00;
// Letters follow the alphabet from 0x04, so Z is 0x04 + 25 = 0x1D.
constexpr HidUsage kA = 0x04;
constexpr HidUsage kL = 0x0F;
constexpr HidUsage kM = 0x10;
constexpr HidUsage kP = 0x13;
constexpr HidUsage kQ = 0x14;
constexpr HidUsage kZ = 0x1D;
// The digits run from 1 to 9 with 0 last, so 0 is 0x1E + 9 = 0x27.
constexpr HidUsage k1 = 0x1E;
constexpr HidUsage k0 = 0x27;
constexpr HidUsage kReturn = 0x28;
constexpr HidUsage kEscape = 0x29;
constexpr HidUsage kBackspace = 0x2A;
constexpr HidUsage kSpace = 0x2C;
constexpr HidUsage kCapslock = 0x39;
constexpr HidUsage kF1 = 0x3A;
constexpr HidUsage kF10 = 0x43;
constexpr HidUsage kF11 = 0x44;
constexpr HidUsage kF12 = 0x45;
constexpr HidUsage kPrintscreen = 0x46;
constexpr HidUsage kPause = 0x48;
constexpr HidUsage kInsert = 0x49;
constexpr HidUsage kHome = 0x4A;
constexpr HidUsage kPageup = 0x4B;
constexpr HidUsage kDelete = 0x4C;
constexpr HidUsage kEnd = 0x4D;
constexpr HidUsage kPagedown = 0x4E;
constexpr HidUsage kRight = 0x4F;
constexpr HidUsage kLeft = 0x50;
constexpr HidUsage kDown = 0x51;
constexpr HidUsage kUp = 0x52;
constexpr HidUsage kKpDivide = 0x54;
constexpr HidUsage kKpEnter = 0x58;
constexpr HidUsage kKp7 = 0x5F;
constexpr HidUsage kF20 = 0x6F;
constexpr HidUsage kMute = 0x7F;
constexpr HidUsage kLctrl = 0xE0;
constexpr HidUsage kLshift = 0xE1;
constexpr HidUsage kLalt = 0xE2;
constexpr HidUsage kRctrl = 0xE4;
constexpr HidUsage kRshift = 0xE5;
constexpr HidUsage kRalt = 0xE6;
// This usage lies above 0xFF, so HidUsage has to be wider than a byte.
constexpr HidUsage kAudioplay = 0x105;

// Only the first `size` bytes of the result count; copying just those lets the tests compare
// length and content at once.
std::vector<uint8_t> codes(HidUsage key, bool released) {
    const ScanCodeBytes bytes = scan_codes_for(key, released);
    return {bytes.bytes.begin(), bytes.bytes.begin() + bytes.size};
}

TEST(ScanCodesTest, KeysSendTheirSetOneMakeAndBreakCodes) {
    struct Case {
        HidUsage key;
        std::vector<uint8_t> make;
        std::vector<uint8_t> release;
    };
    // A break code is the make code with bit 7 set, as 0x1E gives 0x9E for A, and an E0h prefix is
    // repeated unchanged. Two keys are different. Print Screen sends two prefixed codes and
    // releases them in reverse order, 37h before 2Ah. Pause sends its make and break together when
    // pressed, E1 1D 45 then E1 9D C5, and so nothing on release.
    const Case cases[] = {
        {kEscape, {0x01}, {0x81}},
        {k1, {0x02}, {0x82}},
        {k0, {0x0B}, {0x8B}},
        {kBackspace, {0x0E}, {0x8E}},
        {kQ, {0x10}, {0x90}},
        {kP, {0x19}, {0x99}},
        {kReturn, {0x1C}, {0x9C}},
        {kLctrl, {0x1D}, {0x9D}},
        {kA, {0x1E}, {0x9E}},
        {kL, {0x26}, {0xA6}},
        {kLshift, {0x2A}, {0xAA}},
        {kZ, {0x2C}, {0xAC}},
        {kM, {0x32}, {0xB2}},
        {kRshift, {0x36}, {0xB6}},
        {kLalt, {0x38}, {0xB8}},
        {kSpace, {0x39}, {0xB9}},
        {kCapslock, {0x3A}, {0xBA}},
        {kF1, {0x3B}, {0xBB}},
        {kF10, {0x44}, {0xC4}},
        {kF11, {0x57}, {0xD7}},
        {kF12, {0x58}, {0xD8}},
        {kKp7, {0x47}, {0xC7}},
        {kKpEnter, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {kRctrl, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {kRalt, {0xE0, 0x38}, {0xE0, 0xB8}},
        {kKpDivide, {0xE0, 0x35}, {0xE0, 0xB5}},
        {kUp, {0xE0, 0x48}, {0xE0, 0xC8}},
        {kLeft, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {kRight, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {kDown, {0xE0, 0x50}, {0xE0, 0xD0}},
        {kHome, {0xE0, 0x47}, {0xE0, 0xC7}},
        {kPageup, {0xE0, 0x49}, {0xE0, 0xC9}},
        {kEnd, {0xE0, 0x4F}, {0xE0, 0xCF}},
        {kPagedown, {0xE0, 0x51}, {0xE0, 0xD1}},
        {kInsert, {0xE0, 0x52}, {0xE0, 0xD2}},
        {kDelete, {0xE0, 0x53}, {0xE0, 0xD3}},
        {kPrintscreen, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {kPause, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(c.key, false), c.make) << "usage " << c.key;
        EXPECT_EQ(codes(c.key, true), c.release) << "usage " << c.key;
    }
}

TEST(ScanCodesTest, EveryCodedKeyBreaksWithItsMakeCodeAndBitSeven) {
    int coded = 0;
    for (int k = 0; k < static_cast<int>(kKeyUsages); ++k) {
        const auto key = static_cast<HidUsage>(k);
        // Pause would fail the size comparison, with six bytes against none, and Print Screen is
        // four bytes long. The table above checks both.
        if (key == kPause || key == kPrintscreen) continue;
        const std::vector<uint8_t> make = codes(key, false);
        const std::vector<uint8_t> release = codes(key, true);
        // This must stop the test on a mismatch: back() below is undefined on an empty vector, and
        // only equal sizes make the single empty check enough for both.
        ASSERT_EQ(make.size(), release.size()) << "usage " << key;
        if (make.empty()) continue;
        ++coded;
        EXPECT_LE(make.size(), 2u);
        // Bit 7 must be clear in the make code, or setting it would change nothing and press and
        // release would look the same.
        EXPECT_EQ(make.back() & 0x80, 0) << "usage " << key;
        // For the up arrow, E0 48 must end in 48h | 80h = C8h when released.
        EXPECT_EQ(release.back(), make.back() | 0x80) << "usage " << key;
        if (make.size() == 2) {
            EXPECT_EQ(make.front(), 0xE0);
        }
    }
    // Keys without a code are skipped above, so a table that lost its entries would pass the loop;
    // this count catches that. Pause and Print Screen are not included in it.
    EXPECT_GE(coded, 100) << "a full desktop keyboard";
}

TEST(ScanCodesTest, KeysWithoutACodeSendNothing) {
    // Both directions are checked, since a release code alone would announce the end of a press
    // that was never sent.
    for (HidUsage key : {kUnknown, kMute, kF20, kAudioplay}) {
        EXPECT_TRUE(codes(key, false).empty()) << "usage " << key;
        EXPECT_TRUE(codes(key, true).empty()) << "usage " << key;
    }
}

}  // namespace
}  // namespace retrace
