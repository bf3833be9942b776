// The finale's mode switch and scroll-in, straight into the B800h window.
#include "effects/text_finale.hpp"

#include "platform/ports.hpp"
#include "platform/services.hpp"
#include "primitives/frame_clock.hpp"

namespace retrace {
namespace {

constexpr uint16_t kFontBlock0 = 0x0000;
constexpr uint8_t kCursorDisable = 0x20;

constexpr uint16_t kRowBytes = 160;
constexpr uint16_t kScreenEnd = 50 * kRowBytes;
constexpr size_t kShownBytes = 40 * kRowBytes;

void video_bios(VirtualPc& pc, uint16_t ax, uint16_t bx) {
    Registers r{.ax = ax, .bx = bx};
    pc.int10(r);
}

}  // namespace

void run_text_finale(VirtualPc& pc, const TextPicture& picture) {
    // The 400-line choice only takes hold at the mode set, and the 8×8 font then halves the
    // character height: 50 rows. Neither status is looked at.
    video_bios(pc, service(kVideoAlternateSelect, kVideoFourHundredLines), kVideoSelectScanLines);
    video_bios(pc, service(kVideoSetMode, static_cast<uint8_t>(VideoMode::kText80x25)), 0);
    video_bios(pc, service(kVideoCharacterGenerator, kVideoLoadRomFont8x8), kFontBlock0);
    pc.out(kCrtcIndex, kCrtcCursorStart);
    pc.out(kCrtcData, kCursorDisable);
    // Step k starts the copy k rows above the screen's end: step 0 lands wholly out of sight,
    // and from step 41 on the rows below the picture keep the copies of row 39 left behind.
    for (uint16_t k = 0; k < kFinaleScrollFrames; ++k) {
        wait_retrace(pc);
        pc.text().write_run(static_cast<uint16_t>(kScreenEnd - kRowBytes * k), picture.data(),
                            kShownBytes);
    }
}

}  // namespace retrace
