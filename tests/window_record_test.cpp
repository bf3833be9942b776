// Recording from the window: the video holds exactly the frames that were played.
#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::ffmpeg_missing;
using testing::kNoFfmpeg;

// Plays in a window under SDL's dummy driver while recording, then probes the file. Escape at
// frame 20 ends the run, so 20 frames must be both reported and decodable from the video.
TEST(WindowRecordTest, TheWindowRecordsWhileItPlays) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    testing::TempDir dir;
    const auto result =
        testing::run_retrace({"--time", "10:00:00.00", "--key", "20:01", "--exit-at-end",
                              "--record", "window.mkv", "--record-size", "400x300"},
                             dir.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Compared whole, so a warning or a second line on stderr fails the test too.
    EXPECT_EQ(result.err, "retrace: recorded 20 frames to window.mkv\n");
    const auto video = testing::probe_video(dir.path() / "window.mkv");
    EXPECT_EQ(video.at("nb_read_frames"), "20");
    EXPECT_EQ(video.at("width"), "400");
}

}  // namespace
}  // namespace retrace
