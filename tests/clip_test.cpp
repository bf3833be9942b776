// --from and --to: a clip holds exactly its frames, timed from its first, in every output.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "driver/scene_table.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::ffmpeg_missing;
using testing::kNoFfmpeg;
using testing::run_retrace;
using testing::TempDir;

// Passed to each run that clip() starts, so separate runs share one DOS time and their outputs can
// be compared line by line.
constexpr char kPinnedTime[] = "10:00:00.00";
// Being constexpr, both lookups happen at compile time, and a scene name that yields no frame
// would fail the build. The scene spans frames 3242 to 3545, both included, which is 3545 − 3242 +
// 1 = 304 frames.
constexpr int kFireFirst = *first_frame_of("fire");
constexpr int kFireLast = *last_frame_of("fire");

// Runs headless inside the temporary directory, so the bare file names in `extra` land there and
// entries() counts exactly what the run wrote. `extra` goes after the fixed arguments.
testing::ProcessResult clip(const TempDir& dir, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"--headless", "--time", kPinnedTime, "--stats"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run_retrace(arguments, dir.path());
}

// Zero-padded to five digits, as the shots are named: frame 622 gives frame-00622.png.
std::string frame_name(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return name;
}

// A scene name means its first frame after --from and its last frame after --to. The shots are
// taken at both ends and at frame 3392, so a clip shifted by one frame shows up at the edges.
TEST(ClipTest, ASceneIsItsFramesFromItsFirstToItsLastAndTheRunEndsThere) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    const int middle = kFireFirst + 150;
    const auto result = clip(dir, {"--from", "fire", "--to", "fire", "--record", "fire.mkv",
                                   "--record-size", "320x240", "--shot",
                                   std::to_string(kFireFirst) + "," + std::to_string(middle) + "," +
                                       std::to_string(kFireLast)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("recorded 304 frames to fire.mkv"), std::string::npos) << result.err;
    // The trailing space ends the number: without it, "frames=3545" would also match a longer
    // count that begins with those digits.
    EXPECT_NE(result.err.find("frames=" + std::to_string(kFireLast) + " "), std::string::npos)
        << "the run ends after the clip's last frame: " << result.err;
    const auto video = testing::probe_video(dir.path() / "fire.mkv");
    EXPECT_EQ(video.at("nb_read_frames"), "304");
    // The last argument is the run's frame number of the clip's first picture, since shots are
    // numbered by the run and the video starts at its own beginning.
    testing::expect_frames_match_shots(dir, "fire.mkv", {kFireFirst, middle, kFireLast}, 320, 240,
                                       kFireFirst);
}

// A clip's mp4 starts at time 0 with its first frame, even one that repeats the frame before
// it in the run, and holds each change after at its time until the clip's last frame ends.
TEST(ClipTest, AnMp4ClipStartsAtTimeZeroAndLastsItsFramesExactly) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    const struct {
        const char* from;
        const char* to;
        int first, last;
    } cases[] = {
        {"fire", "fire", kFireFirst, kFireLast},
        // From inside the first title's hold into its wipe.
        {"330", "460", 330, 460},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        TempDir dir;
        // Every frame of the clip is shot, because the expected times come from comparing the
        // shots within the range.
        const auto result = clip(
            dir, {"--from", c.from, "--to", c.to, "--record", "cut.mp4", "--record-size", "320x240",
                  "--shot", std::to_string(c.first) + "-" + std::to_string(c.last)});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::vector<long> expected = testing::times_of_changes(dir, c.first, c.last);
        // With only one or two pictures, the comparison of times below would prove little.
        ASSERT_GT(expected.size(), 2u);
        const auto video = testing::probe_video(dir.path() / "cut.mp4");
        // The mp4 stores one picture per change, not one per frame, yet its duration covers all
        // the frames: 460 − 330 + 1 = 131 frame lengths in the second case.
        EXPECT_EQ(video.at("nb_read_frames"), std::to_string(expected.size()));
        EXPECT_EQ(video.at("duration_ts"),
                  std::to_string((c.last - c.first + 1) * long{kVgaTicksPerFrame}));
        EXPECT_EQ(testing::presentation_times(dir.path() / "cut.mp4"), expected);
    }
}

TEST(ClipTest, AClipByFrameNumbersHoldsBothEnds) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // Through the switch from the faded text into the first title picture.
    const auto result = clip(dir, {"--from", "300", "--to", "330", "--record", "cut.mkv",
                                   "--record-size", "320x240", "--shot", "300,303,304,330"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // 330 − 300 + 1 = 31, so both ends are counted.
    EXPECT_EQ(testing::probe_video(dir.path() / "cut.mkv").at("nb_read_frames"), "31");
    testing::expect_frames_match_shots(dir, "cut.mkv", {300, 303, 304, 330}, 320, 240, 300);
}

// A final newline adds no empty entry and empty text gives no lines, so the size of the result is
// the number of frames listed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ClipTest, FrameCrcsAndShotsOfAllTakeTheClipsFramesAlone) {
    TempDir whole;
    // Without --from the list begins at frame 0, so the line at index n belongs to frame n. The
    // comparison with the clip relies on that.
    ASSERT_EQ(clip(whole, {"--to", "title_1", "--frame-crc", "all.crc"}).exit_code, 0);
    const auto all = lines_of(testing::read_file(whole.path() / "all.crc"));
    ASSERT_EQ(all.size(), static_cast<size_t>(*last_frame_of("title_1") + 1)) << "frames 0 on";

    TempDir dir;
    const auto result =
        clip(dir, {"--from", "title_1", "--to", "622", "--frame-crc", "cut.crc", "--shot", "all"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto cut = lines_of(testing::read_file(dir.path() / "cut.crc"));
    const int first = *first_frame_of("title_1");
    ASSERT_EQ(cut.size(), static_cast<size_t>(622 - first + 1));
    // The number before the first space is the frame's number in the whole run, not its position
    // in the clip.
    EXPECT_EQ(cut.front().substr(0, cut.front().find(' ')), std::to_string(first));
    // This reads `all` up to index 622, so frame 622 must not lie past the end of title_1, where
    // the longer run stops.
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), all.begin() + first))
        << "a clip's frames are those of the whole run";
    EXPECT_EQ(dir.entries(), cut.size() + 1) << "one shot a frame, and the list";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / frame_name(first)));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / frame_name(622)));
}

// Each refusal must give exit code 2, exactly one line on stderr, nothing on stdout and an empty
// directory. The numeric cases sit just outside the accepted 1 to 4558, and for --shot a single
// frame outside the clip is enough, although 3300 lies inside it.
TEST(ClipTest, RangesThatCannotBeMadeAreRefusedBeforeAnyFrame) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--headless", "--from", "fire", "--to", "trail_2", "--frame-crc", "x.crc"},
         "--to (frame 3241) comes before --from (frame 3242)"},
        {{"--headless", "--to", "4559", "--frame-crc", "x.crc"},
         "--to wants a frame from 1 to 4558 or a scene name, not '4559'"},
        {{"--headless", "--from", "0", "--frame-crc", "x.crc"},
         "--from wants a frame from 1 to 4558 or a scene name, not '0'"},
        {{"--headless", "--from", "smoke", "--frame-crc", "x.crc"},
         "--from wants a frame from 1 to 4558 or a scene name, not 'smoke'"},
        {{"--headless", "--from", "fire"},
         "--from and --to choose the frames of --record, --frame-crc or --shot; give one"},
        {{"--from", "fire", "--record", "x.mp4"}, "--from and --to are for --headless runs"},
        {{"--headless", "--from", "fire", "--shot", "1,3300"},
         "--shot names frames outside --from and --to"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Calls run_retrace directly because clip() always adds --headless, which one of the cases
        // has to leave out.
        const auto result = run_retrace(c.arguments, dir.path());
        EXPECT_EQ(result.exit_code, 2) << c.error;
        EXPECT_EQ(result.err, "retrace: " + c.error + "\n");
        EXPECT_TRUE(result.out.empty()) << c.error;
        EXPECT_EQ(dir.entries(), 0u) << c.error;
    }
}

// The key at frame 100 ends the run long before the fire scene starts at 3242. That counts as an
// error, and neither the CRC list nor a shot may be left behind, not even as an empty file.
TEST(ClipTest, ARunThatEndsBeforeTheClipBeginsWritesNothing) {
    TempDir dir;
    const auto result =
        clip(dir, {"--key", "100:01", "--from", "fire", "--frame-crc", "x.crc", "--shot", "all"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("the run ended at frame 100, before frame 3242 of --from"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(dir.entries(), 0u);
}

}  // namespace
}  // namespace retrace
