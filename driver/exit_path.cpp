// The cursor, Escape and exit operations that every scene shares.
#include "driver/exit_path.hpp"

#include <cstdlib>

#include "platform/ports.hpp"
#include "platform/services.hpp"

namespace retrace {
namespace {

constexpr char kClosingMessage[] = "Exhale!$";
// Start line 1 below end line 0: the adapter shows no cursor at all.
constexpr uint16_t kNoCursorLines = 0x0100;

}  // namespace

void hide_cursor(VirtualPc& pc) {
    Registers r{.ax = service(kVideoSetCursorShape), .cx = kNoCursorLines};
    pc.int10(r);
}

bool escape_pressed(VirtualPc& pc) {
    return pc.in(kKeyboardData) == kScanEscapeDown;
}

void exit_demo(VirtualPc& pc) {
    Registers mode{.ax = service(kVideoSetMode, static_cast<uint8_t>(VideoMode::kText80x25))};
    pc.int10(mode);
    Registers print{.ax = service(kDosPrintString), .ds_dx = kClosingMessage};
    pc.int21(print);
    Registers terminate{.ax = service(kDosTerminate, 0)};
    pc.int21(terminate);
    std::abort();  // DOS never returns from terminate
}

}  // namespace retrace
