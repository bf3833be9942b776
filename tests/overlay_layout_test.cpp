// The overlay's layout over a table of canvas sizes: inside, apart, and off the picture when the
// side bars can hold the panels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/study/overlay_layout.hpp"

namespace retrace {
namespace {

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
                EXPECT_FALSE(rect.empty());
                EXPECT_GE(rect.x, 0);
                EXPECT_GE(rect.y, 0);
                EXPECT_LE(rect.right(), size.width);
                EXPECT_LE(rect.bottom(), size.height);
            }
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    // The hint is shown only while no panel is, in the panel's place.
                    const std::string pair = std::string(parts[i].first) + "+" + parts[j].first;
                    if (pair == "panel+hint") continue;
                    EXPECT_FALSE(overlaps(parts[i].second, parts[j].second))
                        << name_of(size, kind) << " " << pair;
                }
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
            EXPECT_GE(text_columns(at.facts, at.scale), 18) << "\"unchained 320x200\" on a line";
            EXPECT_GE(text_lines(at.facts, at.scale), kFactsLines);
            EXPECT_GE(text_lines(at.hint, at.scale), 2);
            EXPECT_GE(text_lines(at.panel, at.scale), 8);
            EXPECT_GE(text_lines(at.report, at.scale), 6);
            EXPECT_GE(text_columns(at.report, at.scale), 13) << "\"255: 63,63,63\"";
            EXPECT_EQ(at.dac.width, 16 * at.swatch);
            EXPECT_EQ(at.dac.height, 16 * at.swatch);
            EXPECT_GE(at.swatch, 7 * at.scale) << "a swatch within its outline and mark";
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
            const bool bars_hold_18_columns = picture.x >= 18 * 8 + 16;
            EXPECT_EQ(at.in_side_bars, bars_hold_18_columns);
            if (!at.in_side_bars) continue;
            ++wide;
            // The scrub bar alone spans the canvas, along the picture's bottom.
            for (const auto& [name, rect] : parts_of(at)) {
                if (std::string(name) == "scrub") continue;
                EXPECT_FALSE(overlaps(rect, at.picture)) << name;
            }
        }
    EXPECT_GE(wide, 10) << "the table reaches the sizes with side bars";
}

TEST(OverlayLayout, WiderBarsAtHighResolutionsTakeALargerFont) {
    const auto scale_at = [](int width, int height) {
        return overlay_layout(width, height, content_area(width, height), ScreenKind::kGraphics)
            .scale;
    };
    EXPECT_EQ(scale_at(320, 240), 1);
    EXPECT_EQ(scale_at(1280, 960), 2);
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
        const OverlayRect top_rows{picture.x, picture.y, picture.width, picture.height * 3 / 25};
        EXPECT_FALSE(overlaps(at.facts, top_rows));
        EXPECT_FALSE(overlaps(at.hint, top_rows));
        // On graphics screens the facts keep the top-left corner, where they always were.
        const OverlayLayout graphics =
            overlay_layout(size.width, size.height, picture, ScreenKind::kGraphics);
        EXPECT_LE(graphics.facts.y, at.facts.y);
    }
}

TEST(OverlayLayout, OverlapsAndTextRoom) {
    const OverlayRect a{10, 10, 10, 10};
    EXPECT_TRUE(overlaps(a, {19, 19, 5, 5}));
    EXPECT_FALSE(overlaps(a, {20, 10, 5, 5})) << "edges touching";
    EXPECT_FALSE(overlaps(a, {10, 20, 5, 5}));
    EXPECT_FALSE(overlaps(a, {12, 12, 0, 5})) << "empty";
    EXPECT_TRUE(overlaps({0, 0, 100, 100}, a)) << "one inside the other";
    EXPECT_EQ(text_columns({0, 0, 47, 30}, 1), 5);
    EXPECT_EQ(text_lines({0, 0, 47, 30}, 1), 3);
    EXPECT_EQ(text_columns({0, 0, 47, 30}, 2), 2);
    EXPECT_EQ(text_lines({0, 0, 47, -3}, 1), 0);
}

TEST(OverlayLayout, TinyCanvasesAreClippedNotOverrun) {
    for (const Size size : {Size{1, 1}, Size{100, 60}, Size{200, 150}, Size{319, 239}})
        for (const ScreenKind kind : kKinds) {
            const OverlayLayout at = overlay_layout(size.width, size.height,
                                                    content_area(size.width, size.height), kind);
            for (const auto& [name, rect] : parts_of(at)) {
                SCOPED_TRACE(name_of(size, kind) + " " + name);
                EXPECT_GE(rect.x, 0);
                EXPECT_GE(rect.y, 0);
                EXPECT_GE(rect.width, 0);
                EXPECT_GE(rect.height, 0);
                EXPECT_LE(rect.right(), size.width);
                EXPECT_LE(rect.bottom(), size.height);
            }
        }
}

}  // namespace
}  // namespace retrace
