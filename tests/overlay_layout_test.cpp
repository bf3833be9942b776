// The overlay's layout over a table of canvas sizes: inside, apart, and off the picture when the
// side bars can hold the panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/study/difference_view.hpp"
#include "host/study/effect_state_view.hpp"
#include "host/study/memory_view.hpp"
#include "host/study/overlay_layout.hpp"
#include "host/study/overlay_text.hpp"
#include "host/study/pixel_report.hpp"
#include "host/study/study_screen.hpp"

namespace retrace {
namespace {

// Computes the overlay's rectangles for one canvas size and screen kind at a time and checks them
// by arithmetic; only the view-name test draws pixels. Most tests follow one path: content_area
// places the picture on the canvas, overlay_layout divides the canvas around it, and the resulting
// rectangles are compared with each other and with the text they must hold. The report box goes
// one step further, since report_box derives it from a finished layout and the widest word to
// show. The tests share constant tables and small helpers but no mutable state, so they can run in
// any order.
struct Size {
    int width, height;
};

// From the window at --scale 1 to fullscreen 4K, 4:3 and wider and taller, even and odd.
constexpr Size kSizes[] = {
    {320, 240},   {321, 241},   {400, 300},   {500, 240},   {639, 479},   {640, 480},
    {700, 240},   {800, 600},   {1000, 480},  {1024, 768},  {1280, 720},  {1280, 800},
    {1280, 960},  {1366, 768},  {1440, 900},  {1600, 1200}, {1920, 1080}, {1920, 1200},
    {2560, 1080}, {2560, 1440}, {3440, 1440}, {3840, 2160}, {320, 480},   {1080, 1920},
};

constexpr ScreenKind kKinds[] = {ScreenKind::kGraphics, ScreenKind::kText};

// Both the names and their order matter to the tests. The pair loop joins names in this order, so
// moving "hint" before "panel" would produce "hint+panel" and miss the exemption for "panel+hint".
// view_name is not in the list, and a test that needs it adds it.
std::vector<std::pair<const char*, OverlayRect>> parts_of(const OverlayLayout& at) {
    return {{"facts", at.facts},   {"dac", at.dac},     {"dac_entry", at.dac_entry},
            {"report", at.report}, {"panel", at.panel}, {"hint", at.hint},
            {"scrub", at.scrub}};
}

std::string name_of(Size size, ScreenKind kind) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) +
           (kind == ScreenKind::kText ? " text" : " graphics");
}

TEST(OverlayLayout, EveryPartFitsInsideTheCanvasAndApartFromTheOthers) {
    for (const Size size : kSizes)
        for (const ScreenKind kind : kKinds) {
            const OverlayLayout at = overlay_layout(size.width, size.height,
                                                    content_area(size.width, size.height), kind);
            const auto parts = parts_of(at);
            for (const auto& [name, rect] : parts) {
                SCOPED_TRACE(name_of(size, kind) + " " + name);
                // This has to hold for the overlap check below to mean anything: overlaps() is
                // false for an empty rectangle, so a part of no size would pass as being apart
                // from the rest.
                EXPECT_FALSE(rect.empty());
                EXPECT_GE(rect.x, 0);
                EXPECT_GE(rect.y, 0);
                EXPECT_LE(rect.right(), size.width);
                EXPECT_LE(rect.bottom(), size.height);
            }
            // Starting j at i + 1 visits each unordered pair once and keeps a part from being
            // compared with itself.
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    // The hint is shown only while no panel is, in the panel's place.
                    const std::string pair = std::string(parts[i].first) + "+" + parts[j].first;
                    if (pair == "panel+hint") continue;
                    EXPECT_FALSE(overlaps(parts[i].second, parts[j].second))
                        << name_of(size, kind) << " " << pair;
                }
            // Replaces the exempted pair's check. The hint must share the panel's left edge and
            // stay within its top and bottom; its right edge is not compared with the panel's.
            EXPECT_TRUE(at.hint.y >= at.panel.y && at.hint.bottom() <= at.panel.bottom() &&
                        at.hint.x == at.panel.x)
                << name_of(size, kind) << ": the hint stands within the panel's place";
        }
}

TEST(OverlayLayout, PartsHoldWhatTheyShow) {
    for (const Size size : kSizes)
        for (const ScreenKind kind : kKinds) {
            SCOPED_TRACE(name_of(size, kind));
            const OverlayLayout at = overlay_layout(size.width, size.height,
                                                    content_area(size.width, size.height), kind);
            EXPECT_GE(at.scale, 1);
            // The quoted mode name has 17 characters, so 18 columns leave one to spare.
            EXPECT_GE(text_columns(at.facts, at.scale), 18) << "\"unchained 320x200\" on a line";
            EXPECT_GE(text_lines(at.facts, at.scale), kFactsLines);
            EXPECT_GE(text_lines(at.hint, at.scale), 2);
            EXPECT_GE(text_lines(at.panel, at.scale), 8);
            EXPECT_GE(text_lines(at.report, at.scale), 6);
            EXPECT_GE(text_columns(at.report, at.scale), 13) << "\"255: 63,63,63\"";
            // Together with the height this makes a square grid of 16 by 16 swatches, 256 in all,
            // with no dots left over at the edges.
            EXPECT_EQ(at.dac.width, 16 * at.swatch);
            EXPECT_EQ(at.dac.height, 16 * at.swatch);
            EXPECT_GE(at.swatch, 7 * at.scale) << "a swatch within its outline and mark";
            // The entry line starts on the very row where the swatches end. That still counts as
            // apart, because bottom() is exclusive and touching edges do not overlap.
            EXPECT_EQ(at.dac_entry.y, at.dac.bottom());
            EXPECT_GE(at.scrub.width, size.width / 2);
        }
}

TEST(OverlayLayout, WideCanvasesKeepThePanelsInTheSideBars) {
    int wide = 0;
    for (const Size size : kSizes)
        for (const ScreenKind kind : kKinds) {
            SCOPED_TRACE(name_of(size, kind));
            const ContentArea picture = content_area(size.width, size.height);
            const OverlayLayout at = overlay_layout(size.width, size.height, picture, kind);
            EXPECT_EQ(at.picture.x, picture.x);
            EXPECT_EQ(at.picture.width, picture.width);
            // 18 columns of 8 dots plus 16 make 160 dots, so a bar of 160 qualifies and one of 159
            // does not. Only the left bar is measured, and the screen kind plays no part.
            const bool bars_hold_18_columns = picture.x >= 18 * 8 + 16;
            // Equality tests both directions: bars that are wide enough must be used, and narrower
            // ones must not be.
            EXPECT_EQ(at.in_side_bars, bars_hold_18_columns);
            if (!at.in_side_bars) continue;
            ++wide;
            // The scrub bar alone spans the canvas, along the picture's bottom.
            for (const auto& [name, rect] : parts_of(at)) {
                // The name is a const char*, so it is turned into a string to compare the text
                // rather than the pointers.
                if (std::string(name) == "scrub") continue;
                EXPECT_FALSE(overlaps(rect, at.picture)) << name;
            }
        }
    // Guards against a loop that skips every case and passes without checking anything. Each size
    // counts once for each screen kind, so ten means at least five sizes with side bars.
    EXPECT_GE(wide, 10) << "the table reaches the sizes with side bars";
}

TEST(OverlayLayout, WiderBarsAtHighResolutionsTakeALargerFont) {
    const auto scale_at = [](int width, int height) {
        return overlay_layout(width, height, content_area(width, height), ScreenKind::kGraphics)
            .scale;
    };
    EXPECT_EQ(scale_at(320, 240), 1);
    EXPECT_EQ(scale_at(1280, 960), 2);
    // At 8 dots a column, 28 columns take 224 of the 240 dots; a scale of two would need 448.
    EXPECT_EQ(scale_at(1920, 1080), 1) << "240-pixel bars hold 28 columns only at one dot";
    EXPECT_EQ(scale_at(3840, 2160), 2);
    EXPECT_EQ(scale_at(2560, 1080), 2);
}

TEST(OverlayLayout, OnTextScreensTheTopRowsStayClear) {
    // The prompt and what the program prints stand on the first rows of an 80x25 screen.
    for (const Size size : kSizes) {
        SCOPED_TRACE(name_of(size, ScreenKind::kText));
        const ContentArea picture = content_area(size.width, size.height);
        const OverlayLayout at =
            overlay_layout(size.width, size.height, picture, ScreenKind::kText);
        // The first three of 25 rows, over the picture's full width. The multiplication comes
        // first because 3 / 25 alone is zero in integers; a picture 480 dots high gives 1440 / 25,
        // rounded down to 57.
        const OverlayRect top_rows{picture.x, picture.y, picture.width, picture.height * 3 / 25};
        EXPECT_FALSE(overlaps(at.facts, top_rows));
        EXPECT_FALSE(overlaps(at.hint, top_rows));
        // On graphics screens the facts keep the top-left corner, where they always were.
        const OverlayLayout graphics =
            overlay_layout(size.width, size.height, picture, ScreenKind::kGraphics);
        // Equality is allowed, so a canvas may keep the facts at the same height for both screen
        // kinds.
        EXPECT_LE(graphics.facts.y, at.facts.y);
    }
}

TEST(OverlayLayout, OverlapsAndTextRoom) {
    // Covers dots 10 to 19 both ways, with exclusive edges at 20. A rectangle starting at 19
    // therefore shares one dot with it, and one starting at 20 shares none.
    const OverlayRect a{10, 10, 10, 10};
    EXPECT_TRUE(overlaps(a, {19, 19, 5, 5}));
    EXPECT_FALSE(overlaps(a, {20, 10, 5, 5})) << "edges touching";
    EXPECT_FALSE(overlaps(a, {10, 20, 5, 5}));
    EXPECT_FALSE(overlaps(a, {12, 12, 0, 5})) << "empty";
    EXPECT_TRUE(overlaps({0, 0, 100, 100}, a)) << "one inside the other";
    // Only whole glyphs count: 47 dots hold five and the remainder is dropped. At scale 2 each
    // glyph takes twice the width, which leaves room for two.
    EXPECT_EQ(text_columns({0, 0, 47, 30}, 1), 5);
    EXPECT_EQ(text_lines({0, 0, 47, 30}, 1), 3);
    EXPECT_EQ(text_columns({0, 0, 47, 30}, 2), 2);
    // A negative height yields zero lines, not a negative count, so callers can use the result as
    // a loop bound.
    EXPECT_EQ(text_lines({0, 0, 47, -3}, 1), 0);
}

// The pixel report's longest words: a scene's name and step, the last frame, the widest values.
constexpr std::string_view kReports[] = {
    "x=319 y=199 index=255 rgb6=3f3f3f rgb8=ffffff written_at=4558 written_by=rotation/256",
    "x=160 y=150 index=178 rgb6=3f1100 rgb8=ff4500 written_at=3300 written_by=fire/25",
    "x=719 y=399 index=7 rgb6=2a2a2a rgb8=aaaaaa written_at=0 written_by=dos/0",
};

TEST(ReportBox, EveryReportLineFitsItsBoxAndBreaksOnlyBetweenWords) {
    for (const Size size : kSizes)
        for (const ScreenKind kind : kKinds) {
            const OverlayLayout at = overlay_layout(size.width, size.height,
                                                    content_area(size.width, size.height), kind);
            for (const std::string_view report : kReports) {
                SCOPED_TRACE(name_of(size, kind) + ": " + std::string(report));
                const int widest = widest_word(report);
                // A dry run whose callback ignores the lines, made only for the count. The widest
                // word is the narrowest width that cuts nothing, so this is the line count
                // report_box is asked to make room for.
                const int most_lines = flow_words(report, widest, [](int, std::string_view) {});
                const TextBox box = report_box(at, widest, most_lines);
                const int columns = text_columns(box.rect, box.scale);
                EXPECT_GE(columns, widest);
                std::string rejoined;
                // The second run uses the columns the box really has, which may be more than were
                // asked for, and collects the lines for the checks below.
                const int lines = flow_words(report, columns, [&](int, std::string_view line) {
                    EXPECT_LE(static_cast<int>(line.size()), columns) << line;
                    rejoined.append(rejoined.empty() ? "" : " ").append(line);
                });
                // Joining the lines with single spaces must give back the report exactly, which
                // also rules out dropped, repeated or reordered words.
                EXPECT_EQ(rejoined, report) << "a word was cut";
                EXPECT_LE(lines, text_lines(box.rect, box.scale));
                // With the right edge fixed, a wider box can grow only to the left, which is why
                // its x is checked against zero below.
                EXPECT_EQ(box.rect.right(), at.report.right()) << "under the swatches";
                EXPECT_EQ(box.rect.y, at.report.y);
                EXPECT_GE(box.rect.x, 0);
                for (const OverlayRect& other : {at.dac, at.dac_entry, at.scrub})
                    EXPECT_FALSE(overlaps(box.rect, other));
                // Below 640 dots the report and the facts cannot stand side by side.
                if (size.width >= 640) {
                    EXPECT_FALSE(overlaps(box.rect, at.facts));
                }
                // The width is measured at one dot, the smallest scale, because report_box may
                // shrink the font to stay in the bar. A word too wide even then is allowed to
                // reach over the picture.
                if (at.in_side_bars && widest * kGlyph <= at.report.width) {
                    EXPECT_FALSE(overlaps(box.rect, at.picture)) << "it fits the bar";
                }
            }
            // The difference view's lines are no wider than its box either.
            const TextBox box = report_box(at, kDifferenceColumns, kDifferenceLines);
            EXPECT_GE(text_columns(box.rect, box.scale), kDifferenceColumns) << name_of(size, kind);
            EXPECT_GE(text_lines(box.rect, box.scale), kDifferenceLines) << name_of(size, kind);
        }
}

TEST(ReportBox, ABoxWidensOnlyAsFarAsItsLinesNeed) {
    const OverlayLayout at = overlay_layout_for(1280, 960, ScreenKind::kGraphics);
    EXPECT_EQ(report_box(at, 4, 6).rect.width, at.report.width) << "short lines keep the column";
    const TextBox box = report_box(at, widest_word(kReports[0]), 6);
    EXPECT_EQ(box.scale, at.scale);
    // That word has 23 characters, and the layout's scale at this size is 2, so the box is 46
    // glyph widths across with no margin added.
    EXPECT_EQ(box.rect.width, 23 * kGlyph * at.scale) << "\"written_by=rotation/256\"";
    // A side bar too narrow at its own scale takes the next smaller one before the picture.
    const OverlayLayout bars = overlay_layout_for(2560, 1080, ScreenKind::kGraphics);
    // These two are assertions that end the test, since the step down from scale 2 to 1 below
    // shows nothing unless the layout starts in the bars at scale 2.
    ASSERT_TRUE(bars.in_side_bars);
    ASSERT_EQ(bars.scale, 2);
    const TextBox smaller = report_box(bars, 40, 6);
    EXPECT_EQ(smaller.scale, 1);
    EXPECT_FALSE(overlaps(smaller.rect, bars.picture));
}

// A view's parts in canvas pixels, each with the label line above it.
OverlayRect on_canvas(const ViewArea& area, ViewRect rect) {
    // The 10 taken off, in the view's own units before mapping, takes in the label line.
    const int top = area.y_of(rect.y - 10);
    // Both edges are mapped and then subtracted, instead of scaling the width, so the rectangle
    // ends exactly where the view maps its right edge. Subtracting the raised top makes the height
    // include the label.
    return {area.x_of(rect.x), top, area.x_of(rect.x + rect.width) - area.x_of(rect.x),
            area.y_of(rect.y + rect.height) - top};
}

TEST(ViewName, TheNameKeepsOffWhatEachViewShows) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(name_of(size, ScreenKind::kGraphics));
        std::vector<uint32_t> pixels(static_cast<size_t>(size.width) * size.height);
        RgbCanvas canvas{
            .pixels = pixels, .width = size.width, .height = size.height, .pitch = size.width};
        const ViewArea area(canvas);
        const OverlayLayout at = overlay_layout_for(size.width, size.height, ScreenKind::kGraphics);
        const OverlayRect name = at.view_name;
        EXPECT_GE(text_columns(name, at.scale), kViewNameColumns);
        EXPECT_GE(text_lines(name, at.scale), 1);
        EXPECT_LE(name.bottom(), size.height);
        // Drawn, the name changes pixels inside its place and nowhere else.
        constexpr uint32_t kUntouched = 0x123456;
        // The fill marks every pixel as undrawn. The count below relies on the drawing not using
        // this exact colour, since such a pixel would pass for untouched.
        std::fill(pixels.begin(), pixels.end(), kUntouched);
        // Only the difference flag is set and no data is supplied, so what appears on the canvas
        // should be the name alone.
        draw_study_screen(StudyScreen{.difference = true}, canvas);
        size_t inside = 0, outside = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if (pixels[static_cast<size_t>(y) * size.width + x] != kUntouched)
                    ++(name.contains(x, y) ? inside : outside);
        // Without this, a screen that drew nothing would pass the check on outside pixels.
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(outside, 0u);
        // The same width test decides which rule applies. A bar wide enough for the name must keep
        // it off the picture; otherwise the name may stand on the picture and has to avoid the
        // parts listed below.
        if (at.in_side_bars && text_columns(at.hint, at.scale) >= kViewNameColumns) {
            EXPECT_FALSE(overlaps(name, at.picture)) << "in the bar";
            EXPECT_FALSE(overlaps(name, at.facts));
            continue;
        }
        // The layout gives one place for the name whatever the view, so it is held against the
        // parts of different views together, even those not shown at the same time.
        const ViewRect parts[] = {plane_rect(0), plane_rect(1),    plane_rect(2),
                                  plane_rect(3), character_rect(), attribute_rect(),
                                  font_rect(),   fire_heat_rect()};
        for (const ViewRect& part : parts)
            EXPECT_FALSE(overlaps(name, on_canvas(area, part)))
                << "the part at " << part.x << "," << part.y;
    }
}

TEST(OverlayLayout, TinyCanvasesAreClippedNotOverrun) {
    // All are smaller than the table's smallest canvas; 319x239 misses 320x240 by one dot each
    // way.
    for (const Size size : {Size{1, 1}, Size{100, 60}, Size{200, 150}, Size{319, 239}})
        for (const ScreenKind kind : kKinds) {
            const OverlayLayout at = overlay_layout(size.width, size.height,
                                                    content_area(size.width, size.height), kind);
            auto parts = parts_of(at);
            parts.emplace_back("view_name", at.view_name);
            for (const auto& [name, rect] : parts) {
                SCOPED_TRACE(name_of(size, kind) + " " + name);
                EXPECT_GE(rect.x, 0);
                EXPECT_GE(rect.y, 0);
                // Zero is accepted here, and overlap is not checked: below the supported sizes a
                // part may shrink to nothing, but it must not turn negative or reach past the
                // canvas.
                EXPECT_GE(rect.width, 0);
                EXPECT_GE(rect.height, 0);
                EXPECT_LE(rect.right(), size.width);
                EXPECT_LE(rect.bottom(), size.height);
            }
        }
}

}  // namespace
}  // namespace retrace
