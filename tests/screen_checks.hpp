// Helpers for effect tests: a machine in mode 13h, copies of the screen, figures and decoded shots.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "png_reader.hpp"
#include "run_retrace.hpp"
#include "test_host.hpp"

namespace retrace::testing {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
using Screen = std::array<uint8_t, kWidth * kHeight>;

// A fresh machine switched to mode 13h, as the scenes find it; keys as scheduled.
class GraphicsMachine {
  public:
    explicit GraphicsMachine(KeySchedule keys = {})
        : host_(std::move(keys)), pc_(std::make_unique<VirtualPc>(host_)) {
        host_.start(*pc_);
        Registers mode{.ax = 0x0013};
        pc_->int10(mode);
    }
    VirtualPc& pc() { return *pc_; }
    TestHost& host() { return host_; }

  private:
    TestHost host_;
    std::unique_ptr<VirtualPc> pc_;
};

// What the monitor shows of a mode 13h screen.
inline void copy_screen(const VirtualPc& pc, Screen& screen) {
    const auto frame = std::make_unique<IndexedFrame>();
    scan_out(pc, *frame);
    std::copy_n(frame->pixels.begin(), screen.size(), screen.begin());
}

// The smallest rectangle, edges inclusive, holding every pixel chosen; empty: left > right.
struct Box {
    int left = kWidth;
    int top = kHeight;
    int right = -1;
    int bottom = -1;

    void take(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool operator==(const Box&) const = default;
};

// The sprite's nonzero bytes reach all four edges of its 16×16 square.
inline Box sprite_box_at(int x, int y) {
    return {x, y, x + 15, y + 15};
}

struct ScreenFigures {
    int nonzero = 0;
    long sum = 0;
    Box box;
};

inline ScreenFigures figures_of(const uint8_t* pixels) {
    ScreenFigures figures;
    for (int a = 0; a < kWidth * kHeight; ++a) {
        figures.sum += pixels[a];
        if (pixels[a] == 0) continue;
        ++figures.nonzero;
        figures.box.take(a % kWidth, a / kWidth);
    }
    return figures;
}

// Where two screens differ: an added sprite changes exactly the bytes under its nonzero bytes.
inline Box changed_box(const uint8_t* before, const uint8_t* after) {
    Box box;
    for (int a = 0; a < kWidth * kHeight; ++a) {
        if (before[a] != after[a]) box.take(a % kWidth, a / kWidth);
    }
    return box;
}

// A DAC's 6-bit components as a shot stores them: (c << 2) | (c >> 4).
inline std::array<uint8_t, 3> shot_colour(uint8_t r, uint8_t g, uint8_t b) {
    const auto widen = [](uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); };
    return {widen(r), widen(g), widen(b)};
}

struct ShotRun {
    ProcessResult process;
    std::map<uint32_t, DecodedPng> shots;
};

// A headless run of the executable with `extra` arguments, shooting `frames`.
inline ShotRun run_with_shots(const std::vector<uint32_t>& frames,
                              std::vector<std::string> extra = {}) {
    TempDir dir;
    std::string list;
    for (uint32_t frame : frames) {
        if (!list.empty()) list += ',';
        list += std::to_string(frame);
    }
    std::vector<std::string> arguments = {"--headless", "--shot", list, "--shot-dir",
                                          dir.path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ShotRun run;
    run.process = run_retrace(arguments);
    for (uint32_t frame : frames) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", frame);
        decode_png((dir.path() / name).string(), run.shots[frame]);
    }
    return run;
}

}  // namespace retrace::testing
