// Text, swatches and the scrub bar, at a whole-number scale so every dot stays sharp.
#include "host/study/study_overlay.hpp"

#include <algorithm>
#include <cstdio>

#include "driver/scene_table.hpp"
#include "platform/adapter_timing.hpp"

namespace retrace {
namespace {

constexpr int kSwatchCell = 7;  // in dots of the scale: the swatch and a ring for its mark
constexpr int kMargin = 8;
constexpr uint8_t kWhite[3] = {255, 255, 255};
constexpr uint8_t kGrey[3] = {128, 128, 128};
constexpr uint8_t kYellow[3] = {255, 224, 64};

int scale_of(int width, int height) {
    return std::max(1, std::min(width / 640, height / 480));
}

struct Layout {
    int scale;
    int grid_x;  // the swatch grid's top-left corner
    int grid_y;
    int cell;
};

Layout layout_of(int width, int height) {
    const int scale = scale_of(width, height);
    const int cell = kSwatchCell * scale;
    return {scale, width - kMargin * scale - 16 * cell, kMargin * scale, cell};
}

void draw_swatches(RgbCanvas& canvas, const Layout& at, const OverlayFacts& facts) {
    const int s = at.scale;
    shade(canvas, at.grid_x, at.grid_y, 16 * at.cell, 16 * at.cell);
    for (int entry = 0; entry < 256; ++entry) {
        const int x = at.grid_x + (entry % 16) * at.cell;
        const int y = at.grid_y + (entry / 16) * at.cell;
        const int side = at.cell - 2 * s;
        const uint8_t* c = &(*facts.dac)[static_cast<size_t>(entry) * 3];
        const uint8_t colour[3] = {expand_six_bits(c[0]), expand_six_bits(c[1]),
                                   expand_six_bits(c[2])};
        const bool changed =
            facts.previous_dac && !std::equal(c, c + 3, &(*facts.previous_dac)[entry * 3]);
        if (changed) fill(canvas, x, y, at.cell, at.cell, kYellow);
        fill(canvas, x + s, y + s, side, side, colour);
    }
    if (facts.pointed_entry) {
        const uint8_t* c = &(*facts.dac)[*facts.pointed_entry * 3];
        char line[40];  // at most 13 characters: as wide as the grid
        std::snprintf(line, sizeof line, "%u: %u,%u,%u", *facts.pointed_entry, c[0], c[1], c[2]);
        const int y = at.grid_y + 16 * at.cell + s;
        shade(canvas, at.grid_x, y - s, 16 * at.cell, (kGlyph + 2) * s);
        draw_text(canvas, at.grid_x, y, s, line);
    }
}

// The run from frame 1 to the total, the scenes' first frames marked, the frame shown bright.
void draw_scrub_bar(RgbCanvas& canvas, int scale, const OverlayFacts& facts) {
    const int left = kMargin * scale;
    const int length = canvas.width - 2 * left;
    const int y = canvas.height - kMargin * scale;
    const auto x_of = [&](uint32_t frame) {
        const uint32_t span = std::max<uint32_t>(facts.total, 2) - 1;
        const uint32_t from_start = std::min(frame, facts.total) - 1;
        return left + static_cast<int>(static_cast<uint64_t>(from_start) * (length - 1) / span);
    };
    shade(canvas, left - scale, y - 3 * scale, length + 2 * scale, 6 * scale);
    fill(canvas, left, y, length, scale, kGrey);
    uint32_t first = 1;
    for (const SceneLength& scene : kScenes) {
        if (first > facts.total) break;
        fill(canvas, x_of(first), y - 2 * scale, scale, 5 * scale, kWhite);
        first += scene.frames;
    }
    fill(canvas, x_of(facts.frame) - scale, y - 3 * scale, 3 * scale, 6 * scale, kYellow);
}

// The first frame of a scene in a run without Escape.
uint32_t scene_first_frame(Scene scene) {
    return *first_frame_of(kScenes[static_cast<size_t>(scene)].name);
}

}  // namespace

const char* video_mode_name(const VirtualPc& pc) {
    if (pc.bios().mode == VideoMode::kGraphics320x200)
        return pc.graphics().chained() ? "chained 320x200" : "unchained 320x200";
    return pc.bios().text_rows() == 50 ? "text 80x50" : "text 80x25";
}

void frame_time_text(uint32_t frame, char* text) {
    // Hundredths of a second, a frame being kFrameTicks of kTicksPerSecond, in whole numbers.
    const uint64_t hundredths =
        uint64_t{frame > 0 ? frame - 1 : 0} * 100 * kFrameTicks / kTicksPerSecond;
    std::snprintf(text, 12, "%02u:%02u.%02u", static_cast<unsigned>(hundredths / 6000 % 100),
                  static_cast<unsigned>(hundredths / 100 % 60),
                  static_cast<unsigned>(hundredths % 100));
}

void draw_overlay(const OverlayFacts& facts, RgbCanvas canvas) {
    const Layout at = layout_of(canvas.width, canvas.height);
    const int s = at.scale;
    const SceneLength& scene = kScenes[static_cast<size_t>(facts.scene)];
    const uint32_t in_scene = frame_in_scene(facts);
    char time[12];
    frame_time_text(facts.frame, time);
    char lines[4][64];
    std::snprintf(lines[0], sizeof lines[0], "frame %u/%u  %s  %s", facts.frame, facts.total, time,
                  facts.paused ? "paused" : "playing");
    std::snprintf(lines[1], sizeof lines[1], "%.*s %u/%u  step %u",
                  static_cast<int>(scene.name.size()), scene.name.data(), in_scene, scene.frames,
                  facts.step);
    const int mode_line =
        std::snprintf(lines[2], sizeof lines[2], "%s  polls %llu", facts.video_mode,
                      static_cast<unsigned long long>(facts.polls));
    if (facts.mark && mode_line > 0 && static_cast<size_t>(mode_line) < sizeof lines[2])
        std::snprintf(lines[2] + mode_line, sizeof lines[2] - static_cast<size_t>(mode_line),
                      "  A %u", *facts.mark);
    int count = 3;
    if (facts.typed_frame) {
        std::snprintf(lines[3], sizeof lines[3], "go to frame %u_", *facts.typed_frame);
        count = 4;
    }
    const int line_height = (kGlyph + 2) * s;
    shade(canvas, (kMargin - 2) * s, (kMargin - 2) * s, 40 * kGlyph * s + 4 * s,
          count * line_height + 2 * s);
    for (int line = 0; line < count; ++line)
        draw_text(canvas, kMargin * s, kMargin * s + line * line_height, s, lines[line]);
    if (facts.dac) draw_swatches(canvas, at, facts);
    draw_scrub_bar(canvas, s, facts);
}

uint32_t frame_in_scene(const OverlayFacts& facts) {
    const uint32_t first = scene_first_frame(facts.scene);
    return facts.frame >= first ? facts.frame - first + 1 : 1;
}

StudyTitle study_title(const OverlayFacts& facts) {
    const SceneLength& scene = kScenes[static_cast<size_t>(facts.scene)];
    StudyTitle title{};
    std::snprintf(title.text, sizeof title.text, "retrace \u00b7 frame %u \u00b7 %.*s %u/%u",
                  facts.frame, static_cast<int>(scene.name.size()), scene.name.data(),
                  frame_in_scene(facts), scene.frames);
    return title;
}

std::optional<uint8_t> swatch_at(int x, int y, int width, int height) {
    const Layout at = layout_of(width, height);
    if (x < at.grid_x || y < at.grid_y) return std::nullopt;
    const int column = (x - at.grid_x) / at.cell;
    const int row = (y - at.grid_y) / at.cell;
    if (column >= 16 || row >= 16) return std::nullopt;
    return static_cast<uint8_t>(row * 16 + column);
}

}  // namespace retrace
