// F12 screenshots: exact 1600×1200 replication of both screen sizes, names, the PNG itself.
#include "host/shots/screenshot.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "host/core/host_error.hpp"
#include "host/shots/png_shot.hpp"
#include "patterned_frame.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

using testing::patterned_frame;

// Covers the path of a screenshot from a scaled ScreenshotImage, through the choice of a free file
// name, to a PNG decoded back from disk. The scaling tests compare each output pixel with the
// source pixel it must repeat. The file tests work in temporary folders, so the names already
// taken are just those a test puts there. The caller supplies the image buffer, and one buffer may
// serve several saves.
TEST(ScreenshotScaleTest, GraphicsBecomeFiveByBlocksSixHigh) {
    const auto frame = patterned_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    scale_for_screenshot(*frame, *image);
    // Whole factors fill the picture: 320 · 5 = 1600 and 200 · 6 = 1200, so the last output pixel
    // (1599, 1199) divides down to source pixel (319, 199).
    for (int y = 0; y < kScreenshotHeight; ++y) {
        for (int x = 0; x < kScreenshotWidth; ++x) {
            ASSERT_EQ(image->pixels[static_cast<size_t>(y * kScreenshotWidth + x)],
                      frame->at(x / 5, y / 6))
                << x << "," << y;
        }
    }
    EXPECT_EQ(image->palette, frame->palette);
}

TEST(ScreenshotScaleTest, TextRowsTripleAndEachCellIsTwentyWide) {
    const auto frame = patterned_frame(720, 400);
    auto image = std::make_unique<ScreenshotImage>();
    scale_for_screenshot(*frame, *image);
    // Within every 9-dot cell the dots are 3, 2, 2, 2, 3, 2, 2, 2, 2 pixels wide.
    const int widths[9] = {3, 2, 2, 2, 3, 2, 2, 2, 2};
    // A row of 720 dots is 80 cells of 9, and the nine widths add up to 20, so 80 · 20 = 1600.
    // Down, 400 rows tripled give 1200.
    for (int y = 0; y < kScreenshotHeight; ++y) {
        // x is carried on from dot to dot, so one dot of the wrong width puts every later
        // comparison in the row out of step.
        int x = 0;
        for (int dot = 0; dot < 720; ++dot) {
            for (int i = 0; i < widths[dot % 9]; ++i, ++x) {
                ASSERT_EQ(image->pixels[static_cast<size_t>(y * kScreenshotWidth + x)],
                          frame->at(dot, y / 3))
                    << x << "," << y;
            }
        }
        // Holds the widths above to the constant: if they added up to less than a full row, the
        // right edge would go uncompared.
        ASSERT_EQ(x, kScreenshotWidth);
    }
}

// The name carries the frame; a frame saved again takes the first free copy number, and
// another frame's saves or the same frame's other format take nothing from it.
TEST(ScreenshotFileTest, NamesCarryTheFrameAndTakeTheFirstFreeCopy) {
    testing::TempDir dir;
    // Frame numbers are padded to five digits. A longer one such as 123456 keeps all its digits,
    // so distinct frames keep distinct names.
    EXPECT_EQ(free_screenshot_path(dir.path(), 3300), dir.path() / "retrace-f03300.png");
    EXPECT_EQ(free_screenshot_path(dir.path(), 7, ".gpl"), dir.path() / "retrace-f00007.gpl");
    EXPECT_EQ(free_screenshot_path(dir.path(), 123456), dir.path() / "retrace-f123456.png");
    // Leaves a gap for frame 3300: the plain name and copies 2 and 4 exist as PNG, while copy 3
    // exists only as a .gpl.
    for (const char* taken : {"retrace-f03300.png", "retrace-f03300-2.png", "retrace-f03300-4.png",
                              "retrace-f03301.png", "retrace-f03300-3.gpl"}) {
        // The unnamed stream closes at the end of the statement, so the file is on disk before the
        // next name is asked for.
        std::ofstream(dir.path() / taken) << "x";
    }
    // The gap at 3 is filled. Counting on from the highest copy would give 5, and minding the .gpl
    // would skip 3.
    EXPECT_EQ(free_screenshot_path(dir.path(), 3300), dir.path() / "retrace-f03300-3.png");
    EXPECT_EQ(free_screenshot_path(dir.path(), 3301), dir.path() / "retrace-f03301-2.png");
    EXPECT_EQ(free_screenshot_path(dir.path(), 3300, ".gpl"), dir.path() / "retrace-f03300.gpl");
}

TEST(ScreenshotFileTest, SavedPngIsTheReplicatedFrameWithTheShotPalette) {
    testing::TempDir dir;
    const auto frame = patterned_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    const auto path = save_screenshot(*frame, 3300, *image, dir.path());
    EXPECT_EQ(path.filename(), "retrace-f03300.png");
    // The same frame again: the first file holds the plain name, so this save becomes copy 2.
    EXPECT_EQ(save_screenshot(*frame, 3300, *image, dir.path()).filename(), "retrace-f03300-2.png");

    testing::DecodedPng png;
    // Must stop the test on failure, as the checks below index into what was decoded.
    ASSERT_TRUE(testing::decode_png(path.string(), png));
    EXPECT_EQ(png.width, 1600);
    EXPECT_EQ(png.height, 1200);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    // The frame's palette is flat, three components to a colour: entry 16 is 5 · 3 + 1, the second
    // component of colour 5, widened from six bits.
    EXPECT_EQ(png.palette[5][1], expand_six_bits(frame->palette[16]));
    // Steps of 7 and 3 share no factor with the 6 by 5 blocks, so the samples fall on every row
    // and column offset within a block without decoding each pixel.
    for (int y = 0; y < 1200; y += 7) {
        for (int x = 0; x < 1600; x += 3) {
            ASSERT_EQ(png.pixels[static_cast<size_t>(y * 1600 + x)], frame->at(x / 5, y / 6));
        }
    }
}

// F12 and the study's palette never write through a planted link nor replace a file: a link
// takes its name as a file does, even one pointing nowhere yet.
TEST(ScreenshotFileTest, ScreenshotsAndPalettesPassOverLinksAndTakenNames) {
    struct Case {
        const char* extension;
        std::function<std::filesystem::path(const std::filesystem::path&)> save;
    };
    const auto frame = patterned_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    // The lambdas hold frame and image by reference, so both must outlive this table.
    const Case cases[] = {
        {".png", [&](const auto& folder) { return save_screenshot(*frame, 7, *image, folder); }},
        {".gpl", [&](const auto& folder) { return save_palette(frame->palette, 7, folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        testing::TempDir dir;
        testing::TempDir elsewhere;
        const std::string ext = c.extension;
        // The target does not exist, so a check that follows links would call the name free, and
        // opening it for writing would create the victim.
        std::filesystem::create_symlink(elsewhere.path() / "victim",
                                        dir.path() / ("retrace-f00007" + ext));
        // Copy 2 is taken by an ordinary file, which leaves 3 as the first free name.
        std::ofstream(dir.path() / ("retrace-f00007-2" + ext)) << "the user's";
        EXPECT_EQ(c.save(dir.path()), dir.path() / ("retrace-f00007-3" + ext));
        EXPECT_EQ(elsewhere.entries(), 0u) << "nothing written through the link";
        EXPECT_EQ(testing::read_file(dir.path() / ("retrace-f00007-2" + ext)), "the user's");
        // The three are the link, the user's file and the new save.
        EXPECT_EQ(dir.entries(), 3u) << "no temporary left";
    }
}

TEST(ScreenshotFileTest, AMissingFolderIsMadeOnFirstUse) {
    testing::TempDir dir;
    const auto frame = patterned_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    // Two levels are absent here, so the parent has to be made as well as the folder itself.
    const auto folder = dir.path() / "Pictures" / "retrace";
    EXPECT_EQ(save_screenshot(*frame, 1, *image, folder), folder / "retrace-f00001.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "retrace-f00001.png"));
}

TEST(ScreenshotFileTest, UnwritableOrUnknownFolderIsAHostError) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "x";
    const auto frame = patterned_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    // A folder under a plain file cannot be made, even by root.
    EXPECT_THROW(save_screenshot(*frame, 1, *image, dir.path() / "plain-file" / "retrace"),
                 HostError);
    EXPECT_THROW(save_screenshot(*frame, 1, *image, ""), HostError);
    // Only the plain file is there: the failed saves left nothing beside it.
    EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
}  // namespace retrace
