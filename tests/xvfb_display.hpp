// A private X server for window tests: Xvfb on the first free display, and shots of its screen.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "png_reader.hpp"
#include "run_retrace.hpp"

namespace retrace::testing {

inline constexpr char kXvfb[] = "/usr/bin/Xvfb";
inline constexpr char kImport[] = "/usr/bin/import";
inline constexpr char kXwininfo[] = "/usr/bin/xwininfo";

class XvfbDisplay {
  public:
    // An empty name() when Xvfb is not installed or did not start.
    XvfbDisplay(int width, int height) {
        if (!std::filesystem::exists(kXvfb)) return;
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (!freopen("/dev/null", "w", stdout)) _exit(127);
            if (!freopen("/dev/null", "w", stderr)) _exit(127);
            const std::string fd = std::to_string(ready[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            // -displayfd: the server picks a free display and writes its number when ready.
            execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~XvfbDisplay() { stop(); }
    // Ends the server, breaking the connection of every client.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return name_; }

    // The whole screen as 8-bit RGB; false when it could not be taken.
    bool capture(const std::filesystem::path& png, DecodedPng& image) const {
        const std::string command = "DISPLAY=" + name_ + " " + kImport +
                                    " -window root -depth 8 PNG24:" + png.string() + " 2>/dev/null";
        image = {};
        return std::system(command.c_str()) == 0 && decode_png(png.string(), image) &&
               image.colour_type == 2 && image.bit_depth == 8;
    }
    // Captures the screen until `wanted` accepts it; false after `limit`.
    template <typename Wanted>
    bool capture_until(const std::filesystem::path& png, DecodedPng& image,
                       std::chrono::milliseconds limit, Wanted wanted) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (capture(png, image) && wanted(image)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Every window on `display`, one a line: its title in quotes, its class, its geometry.
inline std::string window_tree(const std::string& display) {
    return run_process(kXwininfo, {"-display", display, "-root", "-tree"}).out;
}

}  // namespace retrace::testing
