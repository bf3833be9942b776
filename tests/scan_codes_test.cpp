// Desktop keys to scan code set 1: make and break, the E0h prefix, the long sequences.
#include "host/core/scan_codes.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

namespace retrace {
namespace {

std::vector<uint8_t> codes(SDL_Scancode key, bool released) {
    const ScanCodeBytes bytes = scan_codes_for(static_cast<HidUsage>(key), released);
    return {bytes.bytes.begin(), bytes.bytes.begin() + bytes.size};
}

TEST(ScanCodesTest, KeysSendTheirSetOneMakeAndBreakCodes) {
    struct Case {
        SDL_Scancode key;
        std::vector<uint8_t> make;
        std::vector<uint8_t> release;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_1, {0x02}, {0x82}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_BACKSPACE, {0x0E}, {0x8E}},
        {SDL_SCANCODE_Q, {0x10}, {0x90}},
        {SDL_SCANCODE_P, {0x19}, {0x99}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_L, {0x26}, {0xA6}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
        {SDL_SCANCODE_M, {0x32}, {0xB2}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_CAPSLOCK, {0x3A}, {0xBA}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
        {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
        {SDL_SCANCODE_PAGEUP, {0xE0, 0x49}, {0xE0, 0xC9}},
        {SDL_SCANCODE_END, {0xE0, 0x4F}, {0xE0, 0xCF}},
        {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
        {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
        {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(c.key, false), c.make) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(codes(c.key, true), c.release) << SDL_GetScancodeName(c.key);
    }
}

TEST(ScanCodesTest, EveryCodedKeyBreaksWithItsMakeCodeAndBitSeven) {
    int coded = 0;
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto key = static_cast<SDL_Scancode>(k);
        if (key == SDL_SCANCODE_PAUSE || key == SDL_SCANCODE_PRINTSCREEN) continue;
        const std::vector<uint8_t> make = codes(key, false);
        const std::vector<uint8_t> release = codes(key, true);
        ASSERT_EQ(make.size(), release.size()) << SDL_GetScancodeName(key);
        if (make.empty()) continue;
        ++coded;
        EXPECT_LE(make.size(), 2u);
        EXPECT_EQ(make.back() & 0x80, 0) << SDL_GetScancodeName(key);
        EXPECT_EQ(release.back(), make.back() | 0x80) << SDL_GetScancodeName(key);
        if (make.size() == 2) {
            EXPECT_EQ(make.front(), 0xE0);
        }
    }
    EXPECT_GE(coded, 100) << "a full desktop keyboard";
}

TEST(ScanCodesTest, KeysWithoutACodeSendNothing) {
    for (SDL_Scancode key :
         {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_MUTE, SDL_SCANCODE_F20, SDL_SCANCODE_AUDIOPLAY}) {
        EXPECT_TRUE(codes(key, false).empty()) << SDL_GetScancodeName(key);
        EXPECT_TRUE(codes(key, true).empty()) << SDL_GetScancodeName(key);
    }
}

}  // namespace
}  // namespace retrace
