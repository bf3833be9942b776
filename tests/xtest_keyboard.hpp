// Real key events for window tests: the X server's test extension, loaded at run time.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>

namespace retrace::testing {

// Presses keys on an X display as a keyboard would; works() is false where the X libraries
// are missing.
class XTestKeyboard {
  public:
    explicit XTestKeyboard(const std::string& display) {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11_ || !xtst_) return;
        open_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11_, "XFlush"));
        keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11_, "XKeysymToKeycode"));
        fake_ = reinterpret_cast<FakeKeyEvent>(dlsym(xtst_, "XTestFakeKeyEvent"));
        if (open_ && close_ && flush_ && keycode_ && fake_) display_ = open_(display.c_str());
    }
    ~XTestKeyboard() {
        if (display_) close_(display_);
        if (xtst_) dlclose(xtst_);
        if (x11_) dlclose(x11_);
    }
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    bool works() const { return display_ != nullptr; }

    // `keysym` pressed and released while `held` (a modifier's keysym) is down.
    void tap_with(unsigned long held, unsigned long keysym) {
        send(held, true);
        tap(keysym);
        send(held, false);
    }

    // One press and release of the key with X keysym `keysym`, Shift held if asked. The key
    // stays down for a few retraces, as a finger holds it.
    void tap(unsigned long keysym, bool shift = false) {
        if (shift) send(kShiftL, true);
        send(keysym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        send(keysym, false);
        if (shift) send(kShiftL, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // Down and up at once, well within one retrace, as a quick finger or a script sends them.
    void tap_at_once(unsigned long keysym) {
        send(keysym, true);
        send(keysym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    void type(const std::string& text) {
        for (const char c : text)
            tap(static_cast<unsigned char>(c));
    }

    static constexpr unsigned long kShiftL = 0xFFE1;
    static constexpr unsigned long kReturn = 0xFF0D;
    static constexpr unsigned long kEscape = 0xFF1B;
    static constexpr unsigned long kF9 = 0xFFC6;
    static constexpr unsigned long kF12 = 0xFFC9;

  private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKeyEvent = int (*)(void*, unsigned, int, unsigned long);

    void send(unsigned long keysym, bool press) {
        fake_(display_, keycode_(display_, keysym), press ? 1 : 0, 0);
        flush_(display_);
    }

    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    OpenDisplay open_ = nullptr;
    CloseDisplay close_ = nullptr;
    Flush flush_ = nullptr;
    KeysymToKeycode keycode_ = nullptr;
    FakeKeyEvent fake_ = nullptr;
};

}  // namespace retrace::testing
