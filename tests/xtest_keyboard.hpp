// Real key and pointer events for window tests: the X server's test extension, loaded at run
// time.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
        motion_ = reinterpret_cast<FakeMotionEvent>(dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<FakeButtonEvent>(dlsym(xtst_, "XTestFakeButtonEvent"));
        if (open_ && close_ && flush_ && keycode_ && fake_ && motion_ && button_)
            display_ = open_(display.c_str());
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
    // Every key of `keysyms` down and up in turn, with no delay at all.
    void burst(const std::vector<unsigned long>& keysyms) {
        for (const unsigned long keysym : keysyms) {
            send(keysym, true);
            send(keysym, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // Down for `milliseconds`, as a finger resting on it; the server may repeat it meanwhile.
    void hold(unsigned long keysym, int milliseconds) {
        send(keysym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        send(keysym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // Asks the top-level window whose name starts with `prefix` to close, as a window manager's
    // close button does; false when there is no such window.
    bool close_window(const std::string& prefix) {
        using Window = unsigned long;
        const auto root_of = reinterpret_cast<Window (*)(void*)>(dlsym(x11_, "XDefaultRootWindow"));
        const auto query =
            reinterpret_cast<int (*)(void*, Window, Window*, Window*, Window**, unsigned*)>(
                dlsym(x11_, "XQueryTree"));
        const auto fetch_name =
            reinterpret_cast<int (*)(void*, Window, char**)>(dlsym(x11_, "XFetchName"));
        const auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(
            dlsym(x11_, "XInternAtom"));
        const auto send_event =
            reinterpret_cast<int (*)(void*, Window, int, long, void*)>(dlsym(x11_, "XSendEvent"));
        const auto free = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFree"));
        if (!display_ || !root_of || !query || !fetch_name || !atom || !send_event || !free)
            return false;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (query(display_, root_of(display_), &root, &parent, &children, &count) == 0)
            return false;
        bool sent = false;
        for (unsigned i = 0; i < count && !sent; ++i) {
            char* name = nullptr;
            if (fetch_name(display_, children[i], &name) == 0 || name == nullptr) continue;
            const bool ours = std::string(name).rfind(prefix, 0) == 0;
            free(name);
            if (!ours) continue;
            // A ClientMessage of WM_PROTOCOLS carrying WM_DELETE_WINDOW, laid out as Xlib's.
            struct ClientMessage {
                int type;
                unsigned long serial;
                int send_event;
                void* display;
                Window window;
                unsigned long message_type;
                int format;
                long data[5];
            };
            union {
                ClientMessage message;
                long pad[24];
            } event{};
            event.message = {.type = 33,  // ClientMessage
                             .serial = 0,
                             .send_event = 1,
                             .display = display_,
                             .window = children[i],
                             .message_type = atom(display_, "WM_PROTOCOLS", 0),
                             .format = 32,
                             .data = {static_cast<long>(atom(display_, "WM_DELETE_WINDOW", 0))}};
            sent = send_event(display_, children[i], 0, 0, &event) != 0;
        }
        if (children) free(children);
        flush_(display_);
        return sent;
    }
    // The mouse pointer to (x, y) of the screen.
    void move_pointer(int x, int y) {
        motion_(display_, -1, x, y, 0);
        flush_(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    // The left button down or up where the pointer stands.
    void left_button(bool press) {
        button_(display_, 1, press ? 1 : 0, 0);
        flush_(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    void type(const std::string& text) {
        for (const char c : text)
            tap(static_cast<unsigned char>(c));
    }

    static constexpr unsigned long kShiftL = 0xFFE1;
    static constexpr unsigned long kReturn = 0xFF0D;
    static constexpr unsigned long kEscape = 0xFF1B;
    static constexpr unsigned long kF1 = 0xFFBE;
    static constexpr unsigned long kF9 = 0xFFC6;
    static constexpr unsigned long kF12 = 0xFFC9;

  private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKeyEvent = int (*)(void*, unsigned, int, unsigned long);
    using FakeMotionEvent = int (*)(void*, int, int, int, unsigned long);
    using FakeButtonEvent = int (*)(void*, unsigned, int, unsigned long);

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
    FakeMotionEvent motion_ = nullptr;
    FakeButtonEvent button_ = nullptr;
};

}  // namespace retrace::testing
