// The cursor, Escape and exit operations that every scene shares.
#include "driver/exit_path.hpp"

#include <cstdlib>

#include "platform/ports.hpp"

namespace retrace {
namespace {

constexpr char kClosingMessage[] = "Exhale!$";

}  // namespace

void hide_cursor(VirtualPc& pc) {
    // Start line 1 below end line 0: the adapter shows no cursor at all.
    Registers r{.ax = 0x0100, .cx = 0x0100};
    pc.int10(r);
}

bool escape_pressed(VirtualPc& pc) {
    return pc.in(kKeyboardData) == kScanEscapeDown;
}

void exit_demo(VirtualPc& pc) {
    Registers mode{.ax = 0x0003};
    pc.int10(mode);
    Registers print{.ax = 0x0900, .ds_dx = kClosingMessage};
    pc.int21(print);
    Registers terminate{.ax = 0x4C00};
    pc.int21(terminate);
    std::abort();  // DOS never returns from terminate
}

}  // namespace retrace
