// The scrub bar's thumbnails: kept by use, forgotten from where a key changed the run, none for
// a frame the run never reaches, and placed above the bar inside the canvas.
#include <gtest/gtest.h>

#include "host/study/scrub_thumbnails.hpp"

namespace retrace {
namespace {

// Checks ScrubThumbnails as a small cache whose make() renders the picture of a frame and keeps
// it, while find() looks up what is kept. The tests share these settings, cover eviction,
// forgetting and a run that ends early, and then check where thumbnail_rect places the picture
// over the bar.
RunSettings pinned() {
    RunSettings settings;
    settings.pinned_time = DosTime{9, 5, 30, 25};
    return settings;
}

TEST(ScrubThumbnails, TheLeastRecentlyUsedMakesRoomAndAKeyForgetsTheFramesFromItsOwn) {
    ScrubThumbnails thumbnails(2);
    ASSERT_NE(thumbnails.make(pinned(), 100, 8, 6), nullptr);
    ASSERT_NE(thumbnails.make(pinned(), 400, 8, 6), nullptr);
    EXPECT_EQ(thumbnails.find(100, 16, 12), nullptr) << "kept at its own size only";
    // This lookup counts as a use. It makes 400 the older of the two entries, so making 500 in a
    // cache of two drops 400 and keeps 100.
    ASSERT_NE(thumbnails.find(100, 8, 6), nullptr);
    const ScrubThumbnail* made = thumbnails.make(pinned(), 500, 8, 6);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->frame, 500u);
    EXPECT_EQ(made->rgb.size(), 8u * 6u * 3u);
    EXPECT_EQ(thumbnails.find(400, 8, 6), nullptr) << "used longest ago";
    EXPECT_NE(thumbnails.find(100, 8, 6), nullptr);

    // Frames from 450 on are dropped: 500 goes, 100 stays.
    thumbnails.forget_from(450);
    EXPECT_EQ(thumbnails.find(500, 8, 6), nullptr);
    EXPECT_NE(thumbnails.find(100, 8, 6), nullptr);
}

TEST(ScrubThumbnails, NoneOfAFrameTheRunEndsBefore) {
    RunSettings escaped = pinned();
    // Escape goes down on frame 320 and up on 322 (0x81 is 0x01 with the release bit), so frame
    // 300 is still reached and 400 is not.
    escaped.keys.add({.frame = 320, .scan_code = 0x01});
    escaped.keys.add({.frame = 322, .scan_code = 0x81});
    ScrubThumbnails thumbnails;
    EXPECT_NE(thumbnails.make(escaped, 300, 8, 6), nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(thumbnails.make(escaped, 400, 8, 6), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a hover is no failed run";
    EXPECT_EQ(thumbnails.find(400, 8, 6), nullptr);
}

TEST(ScrubThumbnails, StandAboveTheBarCentredOnTheColumnInsideTheCanvas) {
    const ScrubBar bar = scrub_bar_of(1280, 960, 4558);
    const int width = kThumbnailDotsWide * bar.scale;
    struct Case {
        int column;
        int left;
    };
    // The middle column centres the thumbnail; at the ends it is held one bar.scale away from the
    // canvas edge instead.
    const Case cases[] = {
        {bar.left, bar.scale},
        {640, 640 - width / 2},
        {bar.left + bar.length - 1, 1280 - width - bar.scale},
    };
    for (const Case& one : cases) {
        const OverlayRect at = thumbnail_rect(bar, one.column, 1280);
        EXPECT_EQ(at.x, one.left) << one.column;
        EXPECT_EQ(at.width, width);
        EXPECT_EQ(at.height, kThumbnailDotsHigh * bar.scale);
        EXPECT_LT(at.bottom(), bar.area.y) << "clear of the bar and its ticks";
    }
}

}  // namespace
}  // namespace retrace
