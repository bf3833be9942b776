// The sharp scaler against a pixel-by-pixel reference, and its rescale of changed rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/window/sharp_scaler.hpp"

namespace retrace {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 720;
constexpr int kPitch = 1000;

struct Picture {
    std::unique_ptr<IndexedFrame> frame = std::make_unique<IndexedFrame>();
    PixelColours colours{};
};

Picture starting_picture() {
    Picture picture;
    picture.frame->width = 320;
    picture.frame->height = 200;
    for (int i = 0; i < 64000; ++i)
        picture.frame->pixels[i] = static_cast<uint8_t>((i * 7 + i / 320 * 3) % 200);
    for (uint32_t i = 0; i < 256; ++i)
        picture.colours[i] = 0xFF000000u | i << 16 | (i * 3 & 0xFF) << 8 | (255 - i);
    return picture;
}

void fill_row(IndexedFrame& frame, int y, uint8_t value) {
    for (int x = 0; x < frame.width; ++x)
        frame.pixels[static_cast<size_t>(y * frame.width + x)] = value;
}

struct Change {
    std::string name;
    std::function<void(Picture&)> apply;
    bool all_rows;  // whether every output row must be written again
};

std::vector<uint32_t> full_scale(const Picture& picture) {
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
    SharpScaler scaler;
    scaler.scale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight);
    return out;
}

TEST(SharpScalerRescaleTest, EachStepEqualsAFullScaleAndWritesOnlyTheChangedRows) {
    const std::vector<Change> changes = {
        {"nothing", [](Picture&) {}, false},
        {"one row", [](Picture& p) { fill_row(*p.frame, 77, 200); }, false},
        {"first row", [](Picture& p) { fill_row(*p.frame, 0, 9); }, false},
        {"last row", [](Picture& p) { fill_row(*p.frame, 199, 31); }, false},
        {"one pixel", [](Picture& p) { p.frame->pixels[120 * 320 + 5] ^= 0x55; }, false},
        {"two distant rows",
         [](Picture& p) {
             fill_row(*p.frame, 10, 1);
             fill_row(*p.frame, 150, 2);
         },
         false},
        {"every row",
         [](Picture& p) {
             for (int i = 0; i < 64000; ++i)
                 p.frame->pixels[i] = static_cast<uint8_t>(p.frame->pixels[i] + 1);
         },
         true},
        {"a colour all but the filled rows show", [](Picture& p) { p.colours[7] ^= 0x00FFFF00u; },
         false},
        {"nothing after the palette", [](Picture&) {}, false},
        {"a colour no pixel shows", [](Picture& p) { p.colours[230] ^= 0x00FFFFFFu; }, false},
        {"a row of a colour of its own", [](Picture& p) { fill_row(*p.frame, 60, 240); }, false},
        {"that colour only", [](Picture& p) { p.colours[240] ^= 0x00FF00FFu; }, false},
        {"a fade of every colour",
         [](Picture& p) {
             for (uint32_t& colour : p.colours)
                 colour = blend_pixels(colour, 0xFF000000u, 100);
         },
         true},
    };
    Picture picture = starting_picture();
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
    SharpScaler scaler;
    scaler.scale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<uint32_t> before = out;
        change.apply(picture);
        const RowSpan rows =
            scaler.rescale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight);
        ASSERT_EQ(out, full_scale(picture));
        if (change.all_rows) {
            EXPECT_EQ(rows.first, 0);
            EXPECT_EQ(rows.end, kHeight);
            continue;
        }
        // Every row outside the span is untouched, and the span's ends did change.
        const bool changed_anything = out != before;
        EXPECT_EQ(rows.empty(), !changed_anything);
        if (rows.empty()) continue;
        const auto row = [&](const std::vector<uint32_t>& buffer, int y) {
            return std::vector<uint32_t>(buffer.begin() + y * kPitch,
                                         buffer.begin() + y * kPitch + kWidth);
        };
        for (int y = 0; y < kHeight; ++y) {
            const bool outside = y < rows.first || y >= rows.end;
            if (outside) {
                ASSERT_EQ(row(out, y), row(before, y)) << y;
            }
        }
        EXPECT_NE(row(out, rows.first), row(before, rows.first));
        EXPECT_NE(row(out, rows.end - 1), row(before, rows.end - 1));
        EXPECT_LT(rows.end - rows.first, kHeight);
    }
}

TEST(SharpScalerRescaleTest, NewSizesScaleEveryRow) {
    Picture picture = starting_picture();
    std::vector<uint32_t> out(static_cast<size_t>(kPitch) * kHeight, 0x12345678u);
    SharpScaler scaler;
    EXPECT_EQ(
        scaler.rescale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight).end,
        kHeight)
        << "the first scale is whole";
    picture.frame->width = 720;
    picture.frame->height = 400;
    for (int i = 0; i < 720 * 400; ++i)
        picture.frame->pixels[i] = static_cast<uint8_t>(i / 720 + i % 9);
    const RowSpan rows =
        scaler.rescale(*picture.frame, picture.colours, out.data(), kPitch, kWidth, kHeight);
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.end, kHeight);
    EXPECT_EQ(out, full_scale(picture));
    // A smaller window: every row again, and nothing written below it.
    std::vector<uint32_t> smaller(static_cast<size_t>(kPitch) * kHeight, 0xABCDEF01u);
    const RowSpan resized =
        scaler.rescale(*picture.frame, picture.colours, smaller.data(), kPitch, 640, 480);
    EXPECT_EQ(resized.end, 480);
    SharpScaler fresh;
    std::vector<uint32_t> expected(static_cast<size_t>(kPitch) * kHeight, 0xABCDEF01u);
    fresh.scale(*picture.frame, picture.colours, expected.data(), kPitch, 640, 480);
    EXPECT_EQ(smaller, expected);
}

// Across first, then down, one output pixel at a time: the rounding the window has always had.
uint32_t reference_pixel(const Picture& picture, AxisTap column, AxisTap row) {
    const auto across = [&](int y) {
        const uint32_t left = picture.colours[picture.frame->at(column.first, y)];
        if (column.weight == 0) return left;
        return blend_pixels(left, picture.colours[picture.frame->at(column.first + 1, y)],
                            column.weight);
    };
    if (row.weight == 0) return across(row.first);
    return blend_pixels(across(row.first), across(row.first + 1), row.weight);
}

TEST(SharpScalerTest, EverySizeMatchesAcrossThenDownPixelByPixel) {
    struct Size {
        int source_width, source_height, width, height;
    };
    const Size sizes[] = {
        {320, 200, 960, 720}, {320, 200, 1000, 750}, {720, 400, 960, 720},   {720, 400, 1440, 1080},
        {720, 400, 640, 480}, {320, 200, 1280, 960}, {320, 200, 2240, 1680},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.source_width) + " to " + std::to_string(size.width));
        Picture picture = starting_picture();
        picture.frame->width = size.source_width;
        picture.frame->height = size.source_height;
        for (int i = 0; i < size.source_width * size.source_height; ++i)
            picture.frame->pixels[i] = static_cast<uint8_t>(i * 13 + i / size.source_width);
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
            ASSERT_EQ(out[static_cast<size_t>(y * pitch + size.width)], 0x12345678u);
        }
    }
}

}  // namespace
}  // namespace retrace
