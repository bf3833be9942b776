// The help, the scene notes and the hint: drawn inside the layout's parts at every size, paged
// where the panel is small, one note for each scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/study/overlay_layout.hpp"
#include "host/study/overlay_panels.hpp"
#include "host/study/scene_notes.hpp"
#include "host/study/study_keys.hpp"
#include "host/study/study_keys_help.hpp"
#include "host/study/study_overlay.hpp"

namespace retrace {
namespace {

struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    RgbCanvas canvas() {
        return {.pixels = pixels, .width = width, .height = height, .pitch = width};
    }
};

DacEntries ramp() {
    DacEntries dac{};
    for (size_t i = 0; i < dac.size(); ++i)
        dac[i] = static_cast<uint8_t>((i * 5) % 64);
    return dac;
}

// Everything the overlay can show at once: a mark, "go to" typed, a view's name, a pointed
// swatch, changes.
OverlayFacts busy_facts(const DacEntries& dac, const DacEntries& previous) {
    OverlayFacts facts;
    facts.frame = 4558;
    facts.total = 4558;
    facts.scene = Scene::kFinale;
    facts.step = 49;
    facts.video_mode = "unchained 320x200";
    facts.polls = 123456789;
    facts.mark = 3300;
    facts.typed_frame = 45581;
    facts.view_name = "V: the demo's own state";
    facts.dac = &dac;
    facts.previous_dac = &previous;
    facts.pointed_entry = 255;
    return facts;
}

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{320, 240},   {640, 480},   {700, 240},  {1024, 768},
                           {1920, 1080}, {3840, 2160}, {1080, 1920}};

std::string name_of(Size size, ScreenKind kind, StudyPanel panel, int page) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) +
           (kind == ScreenKind::kText ? " text" : " graphics") + " panel " +
           std::to_string(static_cast<int>(panel)) + " page " + std::to_string(page);
}

// On a black canvas whatever the overlay lights must lie in one of the layout's parts: then
// parts that do not overlap cannot draw over each other either.
TEST(OverlayPanels, EverythingDrawnLiesInsideItsPart) {
    const DacEntries dac = ramp();
    DacEntries previous = dac;
    previous[7 * 3] ^= 1;
    for (const Size size : kSizes)
        for (const ScreenKind kind : {ScreenKind::kGraphics, ScreenKind::kText})
            for (const StudyPanel panel : {StudyPanel::kNone, StudyPanel::kHelp, StudyPanel::kNote})
                for (const int page : {0, 99}) {
                    SCOPED_TRACE(name_of(size, kind, panel, page));
                    OverlayFacts facts = busy_facts(dac, previous);
                    facts.screen = kind;
                    facts.panel = panel;
                    facts.panel_page = page;  // past the last: the last is shown
                    facts.hint = true;
                    Canvas out(size.width, size.height);
                    draw_overlay(facts, out.canvas());
                    const OverlayLayout at = overlay_layout_for(size.width, size.height, kind);
                    const OverlayRect parts[] = {at.facts, at.dac,  at.dac_entry, at.report,
                                                 at.panel, at.hint, at.scrub};
                    int lit = 0, astray = 0;
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x) {
                            if (out.pixels[static_cast<size_t>(y) * size.width + x] == 0) continue;
                            ++lit;
                            bool inside = false;
                            for (const OverlayRect& part : parts)
                                inside = inside || part.contains(x, y);
                            if (!inside && astray++ < 3)
                                ADD_FAILURE() << "lit at " << x << "," << y;
                        }
                    EXPECT_GT(lit, 0);
                    EXPECT_EQ(astray, 0);
                }
}

int lit_in(const Canvas& out, const OverlayRect& rect) {
    int lit = 0;
    for (int y = rect.y; y < rect.bottom(); ++y)
        for (int x = rect.x; x < rect.right(); ++x)
            lit += out.pixels[static_cast<size_t>(y) * out.width + x] != 0;
    return lit;
}

std::vector<uint32_t> drawn(OverlayFacts facts, Size size) {
    Canvas out(size.width, size.height);
    draw_overlay(facts, out.canvas());
    return out.pixels;
}

// The hint shows only while no panel is open; the panel's pages differ, and only a small
// canvas needs more than one.
TEST(OverlayPanels, TheHintYieldsToAPanelAndSmallCanvasesPageTheHelp) {
    OverlayFacts facts;
    facts.total = 4558;
    const Size small{320, 240}, large{1280, 960};
    const OverlayLayout at = overlay_layout_for(small.width, small.height, facts.screen);
    Canvas plain(small.width, small.height), hinted(small.width, small.height);
    draw_overlay(facts, plain.canvas());
    facts.hint = true;
    draw_overlay(facts, hinted.canvas());
    EXPECT_EQ(lit_in(plain, at.hint), 0);
    EXPECT_GT(lit_in(hinted, at.hint), 0);

    facts.panel = StudyPanel::kHelp;
    const std::vector<uint32_t> help_with_hint = drawn(facts, small);
    facts.hint = false;
    EXPECT_EQ(drawn(facts, small), help_with_hint) << "the panel hides the hint";

    const int small_pages = panel_pages(facts, at);
    EXPECT_GT(small_pages, 1);
    EXPECT_EQ(panel_pages(facts, overlay_layout_for(large.width, large.height, facts.screen)), 1);
    std::vector<std::vector<uint32_t>> pages;
    for (int page = 0; page < small_pages; ++page) {
        facts.panel_page = page;
        pages.push_back(drawn(facts, small));
        for (int before = 0; before < page; ++before)
            EXPECT_NE(pages[static_cast<size_t>(before)], pages.back()) << before << " " << page;
    }
    facts.panel = StudyPanel::kNone;
    EXPECT_EQ(panel_pages(facts, at), 1);
}

// Three to six lines a scene, in the font's plain characters; each fits one page of a
// 640 × 480 window.
// The most characters of any space-separated word of `text`.
size_t widest_word_of(std::string_view text) {
    size_t widest = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        widest = std::max(widest, end - start);
        start = end + 1;
    }
    return widest;
}

// A panel's lines break between words only: at every size each key's names fit a line, and
// each word of what it does, or of a note, fits the indented column it flows in.
TEST(OverlayPanels, NoWordOfTheHelpOrTheNotesIsCut) {
    size_t widest_text = 0, widest_label = 0;
    for (size_t i = 0; i < kStudyKeys.size(); i = study_key_group(i).end) {
        widest_label = std::max(widest_label, study_key_group(i).names().size());
        widest_text = std::max(widest_text, widest_word_of(kStudyKeys[i].does));
    }
    for (const SceneLength& scene : kScenes)
        for (const std::string_view line : scene_note(scene.scene))
            widest_text = std::max(widest_text, widest_word_of(line));
    for (const Size size : kSizes)
        for (const ScreenKind kind : {ScreenKind::kGraphics, ScreenKind::kText}) {
            SCOPED_TRACE(name_of(size, kind, StudyPanel::kHelp, 0));
            const OverlayLayout at = overlay_layout_for(size.width, size.height, kind);
            const size_t columns = static_cast<size_t>(text_columns(at.panel, at.scale));
            EXPECT_LE(widest_label, columns);
            EXPECT_LE(widest_text + 2, columns) << "a word after the indent";
        }
}

TEST(OverlayPanels, EveryScenesNoteFitsAndDiffers) {
    const OverlayLayout at = overlay_layout_for(640, 480, ScreenKind::kGraphics);
    std::vector<std::vector<uint32_t>> notes;
    for (const SceneLength& scene : kScenes) {
        SCOPED_TRACE(std::string(scene.name));
        const auto lines = scene_note(scene.scene);
        EXPECT_GE(lines.size(), 3u);
        EXPECT_LE(lines.size(), kMostNoteLines);
        for (const std::string_view line : lines)
            for (const char c : line)
                EXPECT_TRUE(c >= ' ' && c <= '~') << line;
        OverlayFacts facts;
        facts.scene = scene.scene;
        facts.panel = StudyPanel::kNote;
        EXPECT_EQ(panel_pages(facts, at), 1);
        notes.push_back(drawn(facts, {640, 480}));
        for (size_t before = 0; before + 1 < notes.size(); ++before)
            EXPECT_NE(notes[before], notes.back()) << "the note of scene " << before;
    }
}

}  // namespace
}  // namespace retrace
