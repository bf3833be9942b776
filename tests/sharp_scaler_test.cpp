// The sharp scaler's plan of taps, its blend, a pixel-by-pixel reference, and its rescale.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/window/sharp_scaler.hpp"

namespace retrace {
namespace {

// Exercises a scaler that plans for each axis which source pixels an output position reads, blends
// neighbours where an edge falls between them, and on later frames rewrites only what changed. The
// rescale tests keep one scaler and one buffer through a series of changes and compare the result
// with a fresh scaler's. The rest check the axis plan, the blend, and whole pictures against a
// slow pixel-by-pixel reference. Order matters in the rescale tests, because each step starts from
// the picture, buffer and scaler state the one before it left.
constexpr int kWidth = 960;
constexpr int kHeight = 720;
// Counted in pixels. A 960 wide picture leaves 40 columns of margin that must stay untouched,
// while a 1000 wide one fills the row exactly.
constexpr int kPitch = 1000;

// The frame is held through a unique_ptr, so a Picture can be moved out of starting_picture but
// not copied.
struct Picture {
    std::unique_ptr<IndexedFrame> frame = std::make_unique<IndexedFrame>();
    PixelColours colours{};
};

// Pixel values stay below 200, which leaves the upper colours free for changes that need one the
// picture does not show yet, such as 230 or 240. At width 320, pixel (1, 1) is i = 321: 2247 + 3 =
// 2250, and modulo 200 that is 50.
Picture starting_picture(int width = 320, int height = 200) {
    Picture picture;
    picture.frame->width = width;
    picture.frame->height = height;
    for (int i = 0; i < width * height; ++i)
        picture.frame->pixels[i] = static_cast<uint8_t>((i * 7 + i / width * 3) % 200);
    // No two colours are equal, so a wrong index shows up as a wrong pixel. Colour 1, for example,
    // is 0xFF0103FE.
    for (uint32_t i = 0; i < 256; ++i)
        picture.colours[i] = 0xFF000000u | i << 16 | (i * 3 & 0xFF) << 8 | (255 - i);
    return picture;
}

void fill_row(IndexedFrame& frame, int y, uint8_t value) {
    for (int x = 0; x < frame.width; ++x)
        frame.pixels[static_cast<size_t>(y * frame.width + x)] = value;
}

// The block must lie within the frame: neither loop clips it, and a block too wide would run on
// into the next row.
void fill_block(IndexedFrame& frame, int left, int top, int side, uint8_t value) {
    for (int y = top; y < top + side; ++y) {
        for (int x = left; x < left + side; ++x)
            frame.pixels[static_cast<size_t>(y * frame.width + x)] = value;
    }
}

// Returns a reference so that a change can toggle the byte with ^=. A nonzero mask is sure to
// alter it whatever earlier changes left there, where a plain store might write the value already
// present.
uint8_t& pixel(Picture& picture, int x, int y) {
    return picture.frame->pixels[static_cast<size_t>(y * picture.frame->width + x)];
}

// Decides which checks a change gets: kNone expects an empty area and kAll the whole picture.
// kPart and kNarrow both need a close-fitting area of less than full height, and kNarrow also one
// under an eighth of the width.
enum class Reach { kNone, kPart, kNarrow, kAll };

struct Change {
    std::string name;
    std::function<void(Picture&)> apply;
    Reach reach;  // none, some rows, a few columns of some rows, every pixel
};

// A new scaler has no earlier frame to compare with, so this is the expected picture. The buffer
// starts with the same filler as the one in the rescale test, which lets whole buffers be
// compared, margin included.
std::vector<uint32_t> full_scale(const Picture& picture, int width, int height) {
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
    SharpScaler scaler;
    scaler.scale(*picture.frame, picture.colours, out.data(), kPitch, width, height);
    return out;
}

// The entries apply in order to one picture and are not undone. "that colour only" relies on row
// 60 having just been filled with colour 240, and "nothing after the palette" shows that the
// palette change before it was remembered. Moving or inserting an entry can change what later ones
// reach.
const std::vector<Change>& changes() {
    static const std::vector<Change> table = {
        {"nothing", [](Picture&) {}, Reach::kNone},
        {"one row", [](Picture& p) { fill_row(*p.frame, 77, 200); }, Reach::kPart},
        {"first row", [](Picture& p) { fill_row(*p.frame, 0, 9); }, Reach::kPart},
        {"last row", [](Picture& p) { fill_row(*p.frame, p.frame->height - 1, 31); }, Reach::kPart},
        {"one pixel", [](Picture& p) { pixel(p, 5, 120) ^= 0x55; }, Reach::kNarrow},
        {"the top left pixel", [](Picture& p) { pixel(p, 0, 0) ^= 0x3C; }, Reach::kNarrow},
        {"the bottom right pixel",
         [](Picture& p) { pixel(p, p.frame->width - 1, p.frame->height - 1) ^= 0x3C; },
         Reach::kNarrow},
        {"a block in the middle", [](Picture& p) { fill_block(*p.frame, 150, 90, 17, 201); },
         Reach::kNarrow},
        {"two pixels far apart in one row",
         [](Picture& p) {
             // Columns 3 and width - 4 are near opposite sides, so the one area returned spans
             // almost the full width: kPart, though only two pixels change.
             pixel(p, 3, 40) ^= 0x11;
             pixel(p, p.frame->width - 4, 40) ^= 0x11;
         },
         Reach::kPart},
        {"two distant rows",
         [](Picture& p) {
             // One rectangle has to cover both rows and all between them, yet it still stops short
             // of the full height.
             fill_row(*p.frame, 10, 1);
             fill_row(*p.frame, 150, 2);
         },
         Reach::kPart},
        {"every pixel",
         [](Picture& p) {
             for (int i = 0; i < p.frame->width * p.frame->height; ++i)
                 p.frame->pixels[i] = static_cast<uint8_t>(p.frame->pixels[i] + 1);
         },
         Reach::kAll},
        {"a colour all but the filled rows show", [](Picture& p) { p.colours[7] ^= 0x00FFFF00u; },
         Reach::kPart},
        {"nothing after the palette", [](Picture&) {}, Reach::kNone},
        {"a colour no pixel shows", [](Picture& p) { p.colours[230] ^= 0x00FFFFFFu; },
         Reach::kNone},
        {"a row of a colour of its own", [](Picture& p) { fill_row(*p.frame, 60, 240); },
         Reach::kPart},
        {"that colour only", [](Picture& p) { p.colours[240] ^= 0x00FF00FFu; }, Reach::kPart},
        {"a block of a colour of its own", [](Picture& p) { fill_block(*p.frame, 40, 30, 9, 250); },
         Reach::kNarrow},
        {"that colour only, in the block", [](Picture& p) { p.colours[250] ^= 0x0000FFFFu; },
         Reach::kNarrow},
        {"a fade of every colour",
         [](Picture& p) {
             // No pixel index moves here, only the colours, yet the whole picture must be written
             // again.
             for (uint32_t& colour : p.colours)
                 colour = blend_pixels(colour, 0xFF000000u, 100);
         },
         Reach::kAll},
    };
    return table;
}

// Whether output pixel (x, y) differs between the two buffers.
bool differs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y) {
    const auto at = static_cast<size_t>(y * kPitch + x);
    return a[at] != b[at];
}

// Ties two promises together: after every change the buffer equals a scale from scratch, and the
// returned area covers all that changed without being much larger.
TEST(SharpScalerRescaleTest, EachStepEqualsAFullScaleAndWritesOnlyWhatChanged) {
    struct Size {
        int source_width, source_height, width, height;
    };
    // The first size triples the columns exactly and blends only rows (200 to 720 is 3.6 times).
    // The second also blends columns, at 3.125 times, and has no margin. The third starts from a
    // text-sized frame.
    const Size sizes[] = {{320, 200, 960, 720}, {320, 200, 1000, 720}, {720, 400, 960, 720}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.source_width) + " to " + std::to_string(size.width));
        Picture picture = starting_picture(size.source_width, size.source_height);
        std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
        SharpScaler scaler;
        // Gives the scaler the frame, colours and sizes that the first rescale compares against.
        scaler.scale(*picture.frame, picture.colours, out.data(), kPitch, size.width, size.height);
        for (const Change& change : changes()) {
            SCOPED_TRACE(change.name);
            // Copied before the rescale, so that the pixels it changes can be told from those it
            // left alone.
            const std::vector<uint32_t> before = out;
            change.apply(picture);
            const WrittenArea area = scaler.rescale(*picture.frame, picture.colours, out.data(),
                                                    kPitch, size.width, size.height);
            ASSERT_EQ(out, full_scale(picture, size.width, size.height));
            if (change.reach == Reach::kNone) {
                EXPECT_TRUE(area.empty());
                continue;
            }
            ASSERT_FALSE(area.empty());
            if (change.reach == Reach::kAll) {
                EXPECT_EQ(area.left, 0);
                EXPECT_EQ(area.top, 0);
                EXPECT_EQ(area.right, size.width);
                EXPECT_EQ(area.bottom, size.height);
                continue;
            }
            // Nothing outside the area changed; its top and bottom rows hold a change, and its
            // sides lie less than a block of source pixels (and a blended column) from one.
            bool top = false, bottom = false;
            // Both start beyond the possible columns, so the first changed pixel replaces them.
            int leftmost = kPitch, rightmost = -1;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kPitch; ++x) {
                    const bool inside =
                        x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                    if (!inside) {
                        ASSERT_FALSE(differs(out, before, x, y)) << x << "," << y;
                        continue;
                    }
                    // A pixel inside the area may be rewritten with the value it had; that is not
                    // an error, but it does not count towards the edges.
                    if (!differs(out, before, x, y)) continue;
                    top = top || y == area.top;
                    bottom = bottom || y == area.bottom - 1;
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
            // Vertically the fit is exact: the first and the last row of the area each hold a
            // changed pixel.
            EXPECT_TRUE(top && bottom);
            // The width of one source block in output pixels, plus 2 for the division's rounding
            // and a blended column. From 320 to 960 that is 3 · kBlockPixels + 2.
            const int slack = static_cast<int>(kBlockPixels) * size.width / size.source_width + 2;
            EXPECT_LT(leftmost - area.left, slack);
            EXPECT_LT(area.right - 1 - rightmost, slack);
            EXPECT_LT(area.bottom - area.top, size.height);
            if (change.reach == Reach::kNarrow) {
                // At 960 wide the limit is 120 columns. The 17 pixel block covers about 51 at
                // three times, which leaves room for rounding out to whole blocks.
                EXPECT_LT(area.right - area.left, size.width / 8);
            }
        }
    }
}

TEST(SharpScalerRescaleTest, NewSizesScaleEveryRow) {
    Picture picture = starting_picture();
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
    SharpScaler scaler;
    EXPECT_EQ(
        scaler.rescale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight).bottom,
        kHeight)
        << "the first scale is whole";
    // The same frame object changes size in place while the output size stays, so the scaler has
    // to notice the new source dimensions by itself.
    picture.frame->width = 720;
    picture.frame->height = 400;
    for (int i = 0; i < 720 * 400; ++i)
        picture.frame->pixels[i] = static_cast<uint8_t>(i / 720 + i % 9);
    const WrittenArea area =
        scaler.rescale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.bottom, kHeight);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.right, kWidth);
    EXPECT_EQ(out, full_scale(picture, kWidth, kHeight));
    // A smaller window: every row again, and nothing written below it.
    std::vector<uint32_t> smaller(static_cast<size_t>(kPitch) * kHeight, 0xABCDEF01u);
    // The buffer is new as well, so any row left out as unchanged would still show the filler.
    const WrittenArea resized =
        scaler.rescale(*picture.frame, picture.colours, smaller.data(), kPitch, 640, 480);
    EXPECT_EQ(resized.bottom, 480);
    EXPECT_EQ(resized.right, 640);
    SharpScaler fresh;
    std::vector<uint32_t> expected(static_cast<size_t>(kPitch) * kHeight, 0xABCDEF01u);
    fresh.scale(*picture.frame, picture.colours, expected.data(), kPitch, 640, 480);
    // Both buffers began with the same filler, so equality also shows that the columns from 640 on
    // were left alone.
    EXPECT_EQ(smaller, expected);
}

// Across first, then down, one output pixel at a time: the rounding the window has always had.
uint32_t reference_pixel(const Picture& picture, AxisTap column, AxisTap row) {
    // Samples one source row. The early return is needed at the right edge, where a tap of weight
    // 0 may sit on the last column and first + 1 would lie outside the frame.
    const auto across = [&](int y) {
        const uint32_t left = picture.colours[picture.frame->at(column.first, y)];
        if (column.weight == 0) return left;
        return blend_pixels(left, picture.colours[picture.frame->at(column.first + 1, y)],
                            column.weight);
    };
    // The same guard for rows: the last source row has none below it to blend with.
    if (row.weight == 0) return across(row.first);
    return blend_pixels(across(row.first), across(row.first + 1), row.weight);
}

TEST(PlanAxisTest, WholeMultiplesReplicateEverySourcePixelExactly) {
    // At exactly three times, positions 0, 1 and 2 show pixel 0 and position 959 shows pixel 319,
    // all with weight 0.
    const std::vector<AxisTap> taps = plan_axis(320, 960);
    for (int t = 0; t < 960; ++t)
        EXPECT_EQ(taps[t], (AxisTap{static_cast<uint16_t>(t / 3), 0})) << t;
}

TEST(PlanAxisTest, OtherSizesBlendOnlyAtEdgesAndOnlyTwoNeighbours) {
    // Ratios that are not whole: 3.6, 5.4, 1.8, just under 2, and 3.125.
    for (const auto& [source, target] :
         {std::pair{200, 720}, std::pair{200, 1080}, std::pair{400, 720}, std::pair{720, 1440 - 1},
          std::pair{320, 1000}}) {
        const std::vector<AxisTap> taps = plan_axis(source, target);
        ASSERT_EQ(taps.size(), static_cast<size_t>(target));
        std::set<int> shown;
        int blended = 0;
        for (int t = 0; t < target; ++t) {
            const AxisTap tap = taps[t];
            // The second neighbour is read only when the weight is nonzero, so only then must
            // first + 1 lie inside the source.
            ASSERT_LT(tap.first + (tap.weight ? 1 : 0), source);
            if (t > 0) {
                EXPECT_GE(tap.first, taps[t - 1].first) << "in order";
            }
            if (tap.weight) ++blended;
            shown.insert(tap.first);
        }
        // Sharp: at most one blended position between two source pixels, and no pixel lost.
        EXPECT_LE(blended, source - 1) << source << "->" << target;
        // Every source pixel must be the first tap of some position; serving only as the second
        // half of a blend does not count.
        EXPECT_EQ(shown.size(), static_cast<size_t>(source)) << source << "->" << target;
        EXPECT_EQ(taps.front(), (AxisTap{0, 0}));
        EXPECT_EQ(taps.back().first + (taps.back().weight ? 1 : 0), source - 1);
    }
}

TEST(PlanAxisTest, BlendWeightFollowsTheSampleBetweenTwoTexels) {
    // 200 rows to 720: blown up to 800, each output row 10/9 texels tall.
    const std::vector<AxisTap> taps = plan_axis(200, 720);
    // Row 3: centre 3.5 · 800/720 = 3.889, so texels 3 and 4 (source rows 0 and 1),
    // 0.389 of the way: 99/256.
    EXPECT_EQ(taps[3], (AxisTap{0, 99}));
    // Row 2 has its centre at 2.5 · 10/9 = 2.778, between the centres of texels 2 and 3. Both
    // belong to source row 0, so there is nothing to blend. Row 4 falls between texels 4 and 5,
    // both of source row 1.
    EXPECT_EQ(taps[2], (AxisTap{0, 0}));
    EXPECT_EQ(taps[4], (AxisTap{1, 0}));
}

// Weights are in 256ths and each byte is rounded down: 255 halved is 127.5 and gives 0x7F. Even
// weight 255 stops short of the second colour, as 255 · 255 / 256 gives 0xFE, while weight 0
// returns the first one exactly.
TEST(BlendPixelsTest, EachByteBlendsOnItsOwn) {
    EXPECT_EQ(blend_pixels(0xFF000000u, 0x00FF00FFu, 0), 0xFF000000u);
    EXPECT_EQ(blend_pixels(0xFF000000u, 0x00FF00FFu, 128), 0x7F7F007Fu);
    EXPECT_EQ(blend_pixels(0x10203040u, 0x10203040u, 77), 0x10203040u);
    EXPECT_EQ(blend_pixels(0x00000000u, 0xFFFFFFFFu, 255), 0xFEFEFEFEu);
}

TEST(SharpScalerTest, EverySizeMatchesAcrossThenDownPixelByPixel) {
    struct Size {
        int source_width, source_height, width, height;
    };
    const Size sizes[] = {
        {320, 200, 960, 720},
        {320, 200, 1000, 750},
        {720, 400, 960, 720},
        {720, 400, 1440, 1080},
        {720, 400, 640, 480},
        {320, 200, 1280, 960},
        {320, 200, 2240, 1680},
        // Each whole multiple the window repeats pixels by has a loop of its own.
        {320, 200, 640, 480},
        {320, 200, 1600, 1200},
        {320, 200, 1920, 1440},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.source_width) + " to " + std::to_string(size.width));
        // Only the colours are kept from this picture; its size and pixels are replaced below.
        Picture picture = starting_picture();
        picture.frame->width = size.source_width;
        picture.frame->height = size.source_height;
        // The cast wraps at 256, so these pixels also use the colours from 200 up that
        // starting_picture leaves out.
        for (int i = 0; i < size.source_width * size.source_height; ++i)
            picture.frame->pixels[i] = static_cast<uint8_t>(i * 13 + i / size.source_width);
        // Three spare pixels a row keep pitch and width apart: code that confused them would slant
        // the picture.
        const int pitch = size.width + 3;
        std::vector<uint32_t> out(static_cast<size_t>(pitch) * size.height, 0x12345678u);
        SharpScaler scaler;
        scaler.scale(*picture.frame, picture.colours, out.data(), pitch, size.width, size.height);
        const std::vector<AxisTap> columns = plan_axis(size.source_width, size.width);
        const std::vector<AxisTap> rows = plan_axis(size.source_height, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                ASSERT_EQ(out[static_cast<size_t>(y * pitch + x)],
                          reference_pixel(picture, columns[x], rows[y]))
                    << x << "," << y;
            }
            // The first pixel beyond the row must still hold the filler, so no row was written too
            // wide.
            ASSERT_EQ(out[static_cast<size_t>(y * pitch + size.width)], 0x12345678u);
        }
    }
}

}  // namespace
}  // namespace retrace
