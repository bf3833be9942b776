// The panels' lines: each key or note line wrapped to the panel's columns, page by page.
#include "host/study/overlay_panels.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "host/study/overlay_text.hpp"
#include "host/study/scene_notes.hpp"
#include "host/study/study_keys.hpp"
#include "host/study/study_keys_help.hpp"

namespace retrace {
namespace {

constexpr int kKeyColumns = 18;       // the keys' column where the panel is wide
constexpr int kWideHelpColumns = 44;  // narrower panels put each key on a line of its own
constexpr int kIndent = 2;

// One line of a panel: `label` from its first column in yellow, `text` from `text_column`.
struct PanelLine {
    std::string_view label;
    std::string_view text;
    int text_column = 0;
};

// Calls emit(line) for each line of the open panel at `columns` and returns how many.
template <typename Emit>
int panel_lines(const OverlayFacts& facts, int columns, Emit&& emit) {
    int count = 0;
    const auto put = [&](PanelLine line) {
        emit(count, line);
        ++count;
    };
    if (facts.panel == StudyPanel::kHelp) {
        put({"Study keys", "", 0});
        const bool wide = columns >= kWideHelpColumns;
        const int text_column = wide ? kKeyColumns : kIndent;
        for (size_t i = 0; i < kStudyKeys.size();) {
            // Keys that do the same share a line: "F1 or ? or H".
            const StudyKeyGroup group = study_key_group(i);
            const std::string_view label = group.names();
            const bool own_line = !wide || label.size() >= kKeyColumns;
            if (own_line) put({label, "", 0});
            flow_words(kStudyKeys[i].does, columns - text_column,
                       [&](int line, std::string_view text) {
                           put({line == 0 && !own_line ? label : "", text, text_column});
                       });
            i = group.end;
        }
    } else if (facts.panel == StudyPanel::kNote) {
        put({kScenes[static_cast<size_t>(facts.scene)].name, "", 0});
        for (const std::string_view note_line : scene_note(facts.scene))
            flow_words(note_line, columns - kIndent, [&](int line, std::string_view text) {
                put({line == 0 ? "-" : "", text, kIndent});
            });
    }
    return count;
}

struct Pages {
    int count = 1;
    int lines_each = 0;
};

Pages pages_of(const OverlayFacts& facts, const OverlayLayout& at) {
    const int columns = text_columns(at.panel, at.scale);
    const int room = text_lines(at.panel, at.scale);
    const int lines = panel_lines(facts, columns, [](int, const PanelLine&) {});
    if (lines <= room || room < 2) return {1, room};
    // A line at the bottom of every page says which page it is and what the key does next.
    const int each = room - 1;
    return {(lines + each - 1) / each, each};
}

void draw_hint(RgbCanvas& canvas, const OverlayLayout& at) {
    const int s = at.scale;
    const std::array<std::string_view, 2> pieces = {"F1 lists the keys", "F9 or Escape plays on"};
    const int columns = text_columns(at.hint, s);
    const int room = text_lines(at.hint, s);
    int widest = 0;
    const int lines = flow_pieces(pieces, columns, 2, [&](int, std::string_view text) {
        widest = std::max(widest, static_cast<int>(text.size()));
    });
    const int shown = std::min(lines, room);
    if (shown == 0) return;
    shade(canvas, at.hint.x - 2 * s, at.hint.y - 2 * s, widest * kGlyph * s + 4 * s,
          shown * kOverlayLine * s + 2 * s);
    flow_pieces(pieces, columns, 2, [&](int line, std::string_view text) {
        if (line < room)
            draw_text(canvas, at.hint.x, at.hint.y + line * kOverlayLine * s, s, text,
                      kOverlayYellow);
    });
}

}  // namespace

int panel_pages(const OverlayFacts& facts, const OverlayLayout& at) {
    return pages_of(facts, at).count;
}

void draw_panels(RgbCanvas& canvas, const OverlayLayout& at, const OverlayFacts& facts) {
    if (facts.panel == StudyPanel::kNone) {
        if (facts.hint) draw_hint(canvas, at);
        return;
    }
    const int s = at.scale;
    const Pages pages = pages_of(facts, at);
    const int page = std::clamp(facts.panel_page, 0, pages.count - 1);
    const int first = page * pages.lines_each;
    const int lines = panel_lines(facts, text_columns(at.panel, s), [](int, const PanelLine&) {});
    const int shown = std::clamp(lines - first, 0, pages.lines_each) + (pages.count > 1 ? 1 : 0);
    shade(canvas, at.panel.x - 2 * s, at.panel.y - 2 * s, at.panel.width + 4 * s,
          shown * kOverlayLine * s + 2 * s);
    const auto y_of = [&](int line) { return at.panel.y + (line - first) * kOverlayLine * s; };
    panel_lines(facts, text_columns(at.panel, s), [&](int line, const PanelLine& text) {
        if (line < first || line >= first + pages.lines_each) return;
        draw_text(canvas, at.panel.x, y_of(line), s, text.label, kOverlayYellow);
        draw_text(canvas, at.panel.x + text.text_column * kGlyph * s, y_of(line), s, text.text);
    });
    if (pages.count == 1) return;
    char footer[48];
    const char* key = facts.panel == StudyPanel::kHelp ? "F1" : "N";
    std::snprintf(footer, sizeof footer, "page %d/%d  %s: %s", page + 1, pages.count, key,
                  page + 1 < pages.count ? "next" : "close");
    draw_text(canvas, at.panel.x, y_of(first + pages.lines_each), s, footer, kOverlayYellow);
}

}  // namespace retrace
