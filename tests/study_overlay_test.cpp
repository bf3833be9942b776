// The study overlay: swatches in the DAC's colours, changes marked, the pointer's entry, the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/study_overlay.hpp"
#include "platform/rom_font.hpp"
#include "rgb_test_canvas.hpp"

namespace retrace {
namespace {

// Draws the overlay into canvases in memory and reads pixels back, and checks swatch_at and
// frame_time_text by their answers. The grid's position is not written down here: centre_of and
// ring_of find each cell by asking swatch_at, so the drawing and the pointer's lookup are held to
// the same cells.
constexpr int kWidth = 1280;
constexpr int kHeight = 960;  // scale 2

using Picture = testing::RgbTestCanvas;

// Values stay within the DAC's 6 bits and neighbouring entries differ: entry 17 is (37, 44, 51),
// entry 18 is (58, 1, 8).
DacEntries ramp() {
    DacEntries dac{};
    for (size_t i = 0; i < dac.size(); ++i)
        dac[i] = static_cast<uint8_t>((i * 7) % 64);
    return dac;
}

// The centre of entry n's swatch, found through swatch_at itself.
std::pair<int, int> centre_of(uint8_t entry) {
    // Only the canvas's top right quarter is searched, so a cell reaching outside it would give a
    // shifted centre.
    std::vector<std::pair<int, int>> dots;
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = kWidth / 2; x < kWidth; ++x)
            if (swatch_at(x, y, kWidth, kHeight) == entry) dots.push_back({x, y});
    EXPECT_FALSE(dots.empty()) << int(entry);
    long x = 0, y = 0;
    for (const auto& [dot_x, dot_y] : dots) {
        x += dot_x;
        y += dot_y;
    }
    // EXPECT_FALSE does not stop the test, so an entry without dots still gets here; the 1 avoids
    // dividing by zero and the answer is then (0, 0).
    const long count = std::max<long>(static_cast<long>(dots.size()), 1);
    return {static_cast<int>(x / count), static_cast<int>(y / count)};
}

// The colours of the outermost ring of entry n's cell.
std::set<std::array<uint8_t, 3>> ring_of(const Picture& picture, uint8_t entry) {
    auto [left, top] = centre_of(entry);
    auto [right, bottom] = centre_of(entry);
    // Each walk goes from the centre until swatch_at answers something else, which finds the edges
    // because a cell is a rectangle.
    while (swatch_at(left - 1, top, kWidth, kHeight) == entry)
        --left;
    while (swatch_at(left, top - 1, kWidth, kHeight) == entry)
        --top;
    while (swatch_at(right + 1, bottom, kWidth, kHeight) == entry)
        ++right;
    while (swatch_at(right, bottom + 1, kWidth, kHeight) == entry)
        ++bottom;
    // Being a set, it drops repeats, the corners' second visit among them: an outline of one
    // colour gives exactly one element.
    std::set<std::array<uint8_t, 3>> colours;
    for (int x = left; x <= right; ++x) {
        colours.insert(picture.channels(x, top));
        colours.insert(picture.channels(x, bottom));
    }
    for (int y = top; y <= bottom; ++y) {
        colours.insert(picture.channels(left, y));
        colours.insert(picture.channels(right, y));
    }
    return colours;
}

TEST(StudyOverlay, SwatchesShowTheDacAndMarkOnlyTheEntriesThatChanged) {
    DacEntries dac = ramp();
    std::fill_n(&dac[5 * 3], 3, 0);  // a black entry
    // Copied after entry 5 is blackened, so that entry is black in both and counts as unchanged.
    DacEntries previous = dac;
    // The smallest change there is: the green of entry 17 is 45 before and 44 now.
    previous[17 * 3 + 1] ^= 1;  // entry 17 changed
    Picture picture(kWidth, kHeight);
    OverlayFacts facts;
    facts.dac = &dac;
    facts.previous_dac = &previous;
    draw_overlay(facts, picture.rgb());
    for (const uint8_t entry : {uint8_t{0}, uint8_t{17}, uint8_t{18}, uint8_t{255}}) {
        const auto [x, y] = centre_of(entry);
        const uint8_t* c = &dac[entry * 3];
        EXPECT_EQ(picture.channels(x, y),
                  (std::array<uint8_t, 3>{expand_six_bits(c[0]), expand_six_bits(c[1]),
                                          expand_six_bits(c[2])}))
            << int(entry);
    }
    // Every cell is outlined in grey, so a black entry stands out from the shading behind the
    // grid; a changed entry's outline is black and white dashes instead, which no swatch's
    // own colour can pass for.
    using Colour = std::array<uint8_t, 3>;
    const Colour grey{128, 128, 128}, black{0, 0, 0}, white{255, 255, 255};
    // Equal sets mean both dash colours occur and no third one does; 16 and 18 show that the mark
    // does not spill onto the neighbours.
    EXPECT_EQ(ring_of(picture, 17), (std::set<Colour>{black, white}));
    EXPECT_EQ(ring_of(picture, 18), std::set<Colour>{grey});
    EXPECT_EQ(ring_of(picture, 16), std::set<Colour>{grey});
    EXPECT_EQ(ring_of(picture, 5), std::set<Colour>{grey});
    EXPECT_EQ(picture.channels(centre_of(5).first, centre_of(5).second), black);
}

TEST(StudyOverlay, SwatchUnderThePointer) {
    EXPECT_EQ(swatch_at(10, 10, kWidth, kHeight), std::nullopt) << "the text panel, not a swatch";
    EXPECT_EQ(swatch_at(kWidth - 1, kHeight - 1, kWidth, kHeight), std::nullopt);
    std::array<int, 256> swatches{};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (const auto entry = swatch_at(x, y, kWidth, kHeight)) ++swatches[*entry];
    // Comparing with entry 0 alone would also pass if no entry had a cell, hence the second
    // condition.
    EXPECT_TRUE(std::all_of(swatches.begin(), swatches.end(), [&](int dots) {
        return dots == swatches[0] && dots > 0;
    })) << "every entry has one cell of the same size";
}

TEST(StudyOverlay, ThePointedEntryIsWrittenBelowTheGridWithinTheCanvas) {
    DacEntries dac{};
    // Every swatch is white here, as the text is, so the count below must begin under the grid.
    dac.fill(63);
    // The odd widths try a canvas that does not halve evenly.
    for (const int width : {640, 641, 1279, kWidth}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * kHeight, 0);
        OverlayFacts facts;
        facts.dac = &dac;
        facts.pointed_entry = 255;
        draw_overlay(facts, {.pixels = pixels, .width = width, .height = kHeight, .pitch = width});
        int lit_below_grid = 0;
        int bottom_of_grid = 0;
        // Column width - 20 is taken to cross the grid; the last row where it meets a swatch is
        // kept as the grid's bottom.
        for (int y = 0; y < kHeight / 2; ++y)
            if (swatch_at(width - 20, y, width, kHeight)) bottom_of_grid = y;
        for (int y = bottom_of_grid + 1; y < bottom_of_grid + 40; ++y)
            for (int x = width / 2; x < width; ++x)
                lit_below_grid += pixels[static_cast<size_t>(y) * width + x] == 0xFFFFFF;
        EXPECT_GT(lit_below_grid, 0) << width;
    }
}

TEST(StudyOverlay, FirstLineIsDrawnInTheProjectFont) {
    Picture picture(kWidth, kHeight);
    OverlayFacts facts;
    facts.total = kFramesOfWholeRun;
    draw_overlay(facts, picture.rgb());
    // "f" of "frame" at the panel's corner, each dot 2×2.
    const int left = 16, top = 16;
    // Eight bytes a character, one for each row, the leftmost dot in the top bit.
    const uint8_t* glyph = &kRomFont8x8['f' * 8];
    for (int row = 0; row < 8; ++row)
        for (int dot = 0; dot < 8; ++dot) {
            const bool lit = glyph[row] & (0x80 >> dot);
            // The + 1 reads the lower right pixel of each 2×2 dot: row 2, dot 3 is read at (23,
            // 21).
            EXPECT_EQ(picture.channels(left + dot * 2 + 1, top + row * 2 + 1)[0], lit ? 255 : 0)
                << row << "," << dot;
        }
}

TEST(StudyOverlay, TimeOfAFrame) {
    // Frame 1 is time zero, so frame n stands at n - 1 frames. The last case puts 42052 frames in
    // ten minutes, about 70.09 a second; the 70 frames before frame 71 then take 0.9988 s, written
    // as .99: hundredths are cut off, not rounded.
    const struct {
        uint32_t frame;
        const char* text;
    } cases[] = {{1, "00:00.00"},  {2, "00:00.01"},    {71, "00:00.99"},
                 {72, "00:01.01"}, {4558, "01:05.01"}, {42053, "10:00.00"}};
    for (const auto& c : cases) {
        char text[12];
        frame_time_text(c.frame, text);
        EXPECT_STREQ(text, c.text) << c.frame;
    }
}

}  // namespace
}  // namespace retrace
