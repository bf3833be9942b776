// The facts and the swatches, placed by the overlay's layout, at a whole-number scale so every
// dot stays sharp.
#include "host/study/study_overlay.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "driver/scene_table.hpp"
#include "host/study/canvas_drawing.hpp"
#include "host/study/overlay_panels.hpp"
#include "host/study/overlay_text.hpp"
#include "host/study/pixel_report.hpp"
#include "host/study/scrub_bar.hpp"
#include "platform/adapter_timing.hpp"

namespace retrace {
namespace {

// Lines of text kept to be drawn over one shaded box.
struct TextBlock {
    std::array<std::array<char, kMostColumns>, kFactsLines> text{};
    std::array<size_t, kFactsLines> length{};
    int lines = 0;
};

// Shades the lines' box and writes them from the top-left of `rect`.
void draw_block(RgbCanvas& canvas, const OverlayRect& rect, int scale, const TextBlock& block) {
    if (block.lines == 0) return;
    size_t widest = 0;
    for (int line = 0; line < block.lines; ++line)
        widest = std::max(widest, block.length[static_cast<size_t>(line)]);
    const int s = scale;
    shade(canvas, rect.x - 2 * s, rect.y - 2 * s, static_cast<int>(widest) * kGlyph * s + 4 * s,
          block.lines * kOverlayLine * s + 2 * s);
    for (int line = 0; line < block.lines; ++line) {
        const auto& text = block.text[static_cast<size_t>(line)];
        draw_text(canvas, rect.x, rect.y + line * kOverlayLine * s, s,
                  std::string_view(text.data(), block.length[static_cast<size_t>(line)]));
    }
}

void draw_facts(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts) {
    const SceneLength& scene = kScenes[static_cast<size_t>(facts.scene)];
    char frame[32], time[12], scene_frame[48], step[16], polls[32], mark[16], mark_b[16], typed[32];
    std::snprintf(frame, sizeof frame, "frame %u/%u", facts.frame, facts.total);
    frame_time_text(facts.frame, time);
    std::snprintf(scene_frame, sizeof scene_frame, "%.*s %u/%u",
                  static_cast<int>(scene.name.size()), scene.name.data(), frame_in_scene(facts),
                  scene.frames);
    std::snprintf(step, sizeof step, "step %u", facts.step);
    std::snprintf(polls, sizeof polls, "polls %llu", static_cast<unsigned long long>(facts.polls));
    if (facts.mark) std::snprintf(mark, sizeof mark, "A %u", *facts.mark);
    if (facts.mark_b) std::snprintf(mark_b, sizeof mark_b, "B %u", *facts.mark_b);
    if (facts.typed_frame)
        std::snprintf(typed, sizeof typed, "go to frame %u_", *facts.typed_frame);
    // The pieces in reading order; a narrow column breaks between them, never inside one.
    const std::array<std::string_view, 9> pieces = {
        frame,
        time,
        facts.paused ? "paused" : "playing",
        scene_frame,
        step,
        facts.video_mode,
        polls,
        facts.mark ? std::string_view(mark) : std::string_view(),
        facts.mark_b ? std::string_view(mark_b) : std::string_view(),
    };
    TextBlock block;
    const int columns = text_columns(at.facts, at.scale);
    const auto keep = [&](int line, std::string_view text) {
        if (line >= kFactsLines) return;
        auto& out = block.text[static_cast<size_t>(line)];
        std::copy(text.begin(), text.end(), out.begin());
        block.length[static_cast<size_t>(line)] = text.size();
        block.lines = std::max(block.lines, line + 1);
    };
    int lines = flow_pieces(pieces, columns, 2, keep);
    // "Go to" stands on a line of its own, where the user looks while typing; so do the clip
    // and the view's name.
    for (const std::string_view own_line :
         {facts.typed_frame ? std::string_view(typed) : std::string_view(),
          std::string_view(facts.clip_status), std::string_view(facts.view_name)}) {
        if (own_line.empty()) continue;
        lines += flow_pieces(std::span(&own_line, 1), columns, 2,
                             [&](int line, std::string_view text) { keep(lines + line, text); });
    }
    block.lines = std::min(block.lines, text_lines(at.facts, at.scale));
    draw_block(canvas, at.facts, at.scale, block);
}

void draw_swatches(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts) {
    const int s = at.scale;
    shade(canvas, at.dac.x, at.dac.y, at.dac.width, at.dac.height);
    for (int entry = 0; entry < 256; ++entry) {
        const OverlayRect cell{at.dac.x + (entry % 16) * at.swatch,
                               at.dac.y + (entry / 16) * at.swatch, at.swatch, at.swatch};
        const uint8_t* c = &(*facts.dac)[static_cast<size_t>(entry) * 3];
        const uint8_t colour[3] = {expand_six_bits(c[0]), expand_six_bits(c[1]),
                                   expand_six_bits(c[2])};
        const bool changed =
            facts.previous_dac && !std::equal(c, c + 3, &(*facts.previous_dac)[entry * 3u]);
        // Every swatch is outlined so black entries show; a changed one is outlined in black and
        // white dashes, which no entry's own colour can pass for.
        if (changed) {
            dashed_outline(canvas, cell.x, cell.y, cell.width, cell.height, s, 2 * s);
        } else {
            outline(canvas, cell.x, cell.y, cell.width, cell.height, s, kOverlayGrey);
        }
        fill(canvas, cell.x + s, cell.y + s, cell.width - 2 * s, cell.height - 2 * s, colour);
    }
    if (facts.pointed_entry) {
        const uint8_t* c = &(*facts.dac)[*facts.pointed_entry * 3u];
        char line[40];  // at most 13 characters: as wide as the grid
        std::snprintf(line, sizeof line, "%u: %u,%u,%u", *facts.pointed_entry, c[0], c[1], c[2]);
        shade(canvas, at.dac_entry.x, at.dac_entry.y, at.dac_entry.width, at.dac_entry.height);
        draw_text(canvas, at.dac_entry.x, at.dac_entry.y + s, s, line);
    }
}

// The first frame of a scene in a run without Escape.
uint32_t scene_first_frame(Scene scene) {
    return *first_frame_of(kScenes[static_cast<size_t>(scene)].name);
}

}  // namespace

const char* video_mode_name(const VirtualPc& pc) {
    // Any mode but this one is named as text, and any row count but 50 as 80x25.
    if (pc.bios().mode == VideoMode::kGraphics320x200)
        return pc.graphics().chained() ? "chained 320x200" : "unchained 320x200";
    return pc.bios().text_rows() == 50 ? "text 80x50" : "text 80x25";
}

ScreenKind screen_kind(const VirtualPc& pc) {
    return pc.bios().mode == VideoMode::kGraphics320x200 ? ScreenKind::kGraphics
                                                         : ScreenKind::kText;
}

void frame_time_text(uint32_t frame, char* text) {
    // Hundredths of a second, a frame being kFrameTicks of kTicksPerSecond, in whole numbers.
    const uint64_t hundredths =
        uint64_t{frame > 0 ? frame - 1 : 0} * 100 * kFrameTicks / kTicksPerSecond;
    // Frame 1 is time zero. 12345 hundredths read 02:03.45, and the minutes wrap at 100. The
    // caller's buffer must hold 12 bytes.
    std::snprintf(text, 12, "%02u:%02u.%02u", static_cast<unsigned>(hundredths / 6000 % 100),
                  static_cast<unsigned>(hundredths / 100 % 60),
                  static_cast<unsigned>(hundredths % 100));
}

void draw_overlay(const OverlayFacts& facts, RgbCanvas canvas) {
    const OverlayLayout at = overlay_layout_for(canvas.width, canvas.height, facts.screen);
    draw_facts(canvas, at, facts);
    if (facts.dac) draw_swatches(canvas, at, facts);
    draw_panels(canvas, at, facts);
    draw_scrub_bar(canvas, at, facts);
    if (facts.pointed_pixel) draw_pixel_report(canvas, at, origin_text(*facts.pointed_pixel));
}

uint32_t frame_in_scene(const OverlayFacts& facts) {
    const uint32_t first = scene_first_frame(facts.scene);
    // Counts from 1: in a scene that starts at 101, frame 120 is 20. The start is that of a full
    // run, so a scene reached sooner gives 1 rather than a wrapped difference.
    return facts.frame >= first ? facts.frame - first + 1 : 1;
}

StudyTitle study_title(const OverlayFacts& facts) {
    const SceneLength& scene = kScenes[static_cast<size_t>(facts.scene)];
    StudyTitle title{};
    // The name is a string view, which need not end in a zero, so its length is passed along.
    std::snprintf(title.text, sizeof title.text, "retrace \u00b7 frame %u \u00b7 %.*s %u/%u",
                  facts.frame, static_cast<int>(scene.name.size()), scene.name.data(),
                  frame_in_scene(facts), scene.frames);
    return title;
}

std::optional<uint8_t> swatch_at(int x, int y, int width, int height) {
    // The swatches stand in the same place on every kind of screen.
    const OverlayLayout at = overlay_layout_for(width, height, ScreenKind::kGraphics);
    if (!at.dac.contains(x, y)) return std::nullopt;
    const int column = (x - at.dac.x) / at.swatch;
    const int row = (y - at.dac.y) / at.swatch;
    return static_cast<uint8_t>(row * 16 + column);
}

}  // namespace retrace
