// --record-rate: every retrace at the adapter's rate, or 60 frames a second as a display shows
// them.
#include <gtest/gtest.h>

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

// Runs the program headless to record videos, then checks frame counts, time stamps, pixels and
// the ffmpeg command line for each --record-rate. Expected values come from integer tick
// arithmetic, where a retrace lasts kVgaTicksPerFrame ticks of a clock running at
// kVgaTicksPerSecond, so no rounding error builds up over a run. Each recording goes into a
// temporary directory, which is then probed or decoded. Tests that need ffmpeg skip themselves
// when it is missing.
constexpr char kPinnedTime[] = "10:00:00.00";

// `extra` follows the arguments common to every run. File names in it are relative, and the tests
// look for the results in `dir`.
testing::ProcessResult record(const TempDir& dir, const std::vector<std::string>& extra,
                              const testing::EnvironmentChanges& environment = {}) {
    std::vector<std::string> arguments = {"--headless", "--time", kPinnedTime};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run_retrace(arguments, dir.path(), environment);
}

// Frames of a 60 Hz video of `retraces` retraces: every j/60 s before the last retrace ends.
long sixty_hertz_frames(long retraces) {
    long frames = 0;
    // Both sides are the times multiplied by 60 and the tick rate, which keeps them whole. The
    // comparison is strict, so a frame falling exactly on the end is not counted. With 1796 ticks
    // a frame and 125875 a second, 320 retraces give 274 frames: 273 * 125875 is still below 320 *
    // 107760, 274 * 125875 is not.
    while (frames * long{kVgaTicksPerSecond} < retraces * 60 * long{kVgaTicksPerFrame})
        ++frames;
    return frames;
}

// The retrace (counted from 0) that a display refreshed at 60 Hz shows at j/60 s: the latest
// begun at or before it.
long retrace_shown_at(long j) {
    // The division rounds down, which picks the retrace already begun. j = 5 gives 5 and j = 6
    // gives 7, so retrace 6 is never shown: the display is slower than the adapter and must skip
    // some.
    return j * long{kVgaTicksPerSecond} / (60 * long{kVgaTicksPerFrame});
}

// A single run writes both the video and PNG shots of the retraces that the sampled video frames
// should show, so the two can be compared directly.
TEST(RecordRateTest, SixtyHertzFramesAreThePicturesADisplayShowsAtTheirInstants) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // The text's fade, the title, its hold and its wipe: most frames differ from the last.
    constexpr long kFirst = 240;
    // Both ends are recorded, hence the + 1: 383 retraces, which make 328 frames at 60 Hz.
    constexpr long kRetraces = 622 - kFirst + 1;
    const long frames = sixty_hertz_frames(kRetraces);
    std::vector<int> sampled_j;
    std::vector<int> shown;
    std::string shots;
    for (long k = 0; k < 20; ++k) {
        // Twenty samples spread evenly from the first frame to the last: k = 0 gives 0, k = 1
        // gives 327 / 19 = 17, k = 19 gives 327.
        const long j = k * (frames - 1) / 19;
        sampled_j.push_back(static_cast<int>(j));
        // retrace_shown_at counts from the start of the video, while --shot takes numbers of the
        // whole run, so kFirst is added. Sample 17 shows retrace 19 of the video, which is frame
        // 259.
        shown.push_back(static_cast<int>(kFirst + retrace_shown_at(j)));
        if (!shots.empty()) shots.push_back(',');
        shots.append(std::to_string(shown.back()));
    }
    const auto result =
        record(dir, {"--from", std::to_string(kFirst), "--to", "622", "--record", "sixty.mkv",
                     "--record-rate", "60", "--record-size", "320x240", "--shot", shots});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto video = testing::probe_video(dir.path() / "sixty.mkv");
    EXPECT_EQ(video.at("r_frame_rate"), "60/1");
    EXPECT_EQ(video.at("nb_read_frames"), std::to_string(frames));

    const auto decoded = testing::decode_frames(dir.path() / "sixty.mkv", sampled_j, 320 * 240 * 3);
    // Must stop the test on a mismatch, since the loop below indexes `decoded` by sample.
    ASSERT_EQ(decoded.size(), sampled_j.size());
    // The shots are scaled to the size given to --record-size. The mkv is encoded with ffv1, which
    // is lossless, so the bytes can be compared for equality with no tolerance.
    FrameScaler scaler(320, 240);
    for (size_t i = 0; i < sampled_j.size(); ++i) {
        char name[32];
        // Shot names pad the frame number to five digits, such as frame-00240.png.
        std::snprintf(name, sizeof name, "frame-%05d.png", shown[i]);
        const auto shot = testing::frame_of_shot(dir.path() / name);
        ASSERT_TRUE(shot) << name;
        const auto expected = scaler.scale(*shot);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded[i].begin()))
            << "video frame " << sampled_j[i] << " should show retrace " << shown[i];
    }
}

TEST(RecordRateTest, ConstantRateMp4sHoldEveryFrameTheyNameAtItsTime) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    struct Case {
        const char* rate;
        const char* time_base;
        long frames;  // of the 320 retraces
        long ticks;   // per frame
    };
    // At the adapter's rate each retrace is a frame of kVgaTicksPerFrame ticks. At 60 the time
    // base is the frame itself, so 274 frames have the times 0 to 273.
    const Case cases[] = {
        {"vga", "1/125875", 320, kVgaTicksPerFrame},
        {"60", "1/60", sixty_hertz_frames(320), 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Holds repeat frames here; a constant rate keeps them.
        const auto result = record(dir, {"--to", "320", "--record", "run.mp4", "--record-rate",
                                         c.rate, "--record-size", "320x240"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const auto video = testing::probe_video(dir.path() / "run.mp4");
        EXPECT_EQ(video.at("time_base"), c.time_base) << c.rate;
        EXPECT_EQ(video.at("nb_read_frames"), std::to_string(c.frames)) << c.rate;
        std::vector<long> expected;
        // Evenly spaced times with none left out: 0, 1796, 3592 and so on for vga. A repeat
        // dropped by the encoder would show up as a gap here.
        for (long i = 0; i < c.frames; ++i)
            expected.push_back(i * c.ticks);
        EXPECT_EQ(testing::presentation_times(dir.path() / "run.mp4"), expected) << c.rate;
    }
}

std::string arguments_for(const std::string& file, const std::vector<std::string>& extra) {
    TempDir bin;
    TempDir dir;
    // exec replaces the shell, so ffmpeg inherits its standard input, its open descriptor 3 and
    // its exit status. The output goes to /dev/fd/3, which would not work if that descriptor were
    // lost.
    testing::install_fake_ffmpeg(bin,
                                 "printf '%s\\n' \"$@\" > \"$ARGUMENTS\"\n"
                                 "exec \"$REAL_FFMPEG\" \"$@\"");
    const auto log = dir.path() / "arguments";
    std::vector<std::string> arguments = {"--key", "3:01",          "--record",
                                          file,    "--record-size", "320x240"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto result =
        record(dir, arguments, {{"PATH", testing::path_with(bin)}, {"ARGUMENTS", log.string()}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::string line;
    std::string joined;
    std::istringstream lines(testing::read_file(log));
    while (std::getline(lines, line)) {
        if (!joined.empty()) joined.push_back(' ');
        joined.append(line);
    }
    return joined;
}

TEST(RecordRateTest, TheDefaultVideosAreMadeWithTheArgumentsTheyAlwaysHad) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    const std::string quiet = "-hide_banner -loglevel error -nostats ";
    // The mp4 input is a nut stream, which carries a time for each frame, and passthrough keeps
    // those times. The mkv input further down is bare pixels, so its rate has to be given on the
    // command line.
    const std::string mp4 =
        quiet +
        "-f nut -i pipe:0 -fps_mode passthrough -c:v libx264 -preset veryfast -tune animation "
        "-crf 9 -x264-params force-cfr=1 -colorspace bt709 -color_primaries bt709 -color_trc "
        "bt709 -color_range tv -movflags +faststart -f mp4 -video_track_timescale ";
    const std::string mkv = quiet + "-f rawvideo -pix_fmt rgb24 -framerate ";
    const std::string mkv_tail =
        " -video_size 320x240 -i pipe:0 -c:v ffv1 -level 3 -slices 16 -g 1 -pix_fmt bgr0 -f "
        "matroska -y file:/dev/fd/3";
    struct Case {
        const char* file;
        std::vector<std::string> extra;
        std::string arguments;
    };
    // Leaving the option out must give the same command as asking for vga. Asking for 60 changes
    // just one number: the track's time scale for mp4, the input frame rate for mkv.
    // 25175000/359200 is the same fraction as 125875/1796, about 70.09 frames a second.
    const Case cases[] = {
        {"run.mp4", {}, mp4 + "125875 -y file:/dev/fd/3"},
        {"run.mkv", {}, mkv + "25175000/359200" + mkv_tail},
        {"run.mp4", {"--record-rate", "vga"}, mp4 + "125875 -y file:/dev/fd/3"},
        {"run.mkv", {"--record-rate", "vga"}, mkv + "25175000/359200" + mkv_tail},
        {"run.mp4", {"--record-rate", "60"}, mp4 + "60 -y file:/dev/fd/3"},
        {"run.mkv", {"--record-rate", "60"}, mkv + "60" + mkv_tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arguments_for(c.file, c.extra), c.arguments) << c.file;
}

// Without --record-rate a whole run's mp4 leaves out repeats as it always has, the 2,914
// pictures of 4,558 frames each at its frame's time, and its mkv holds every frame.
TEST(RecordRateTest, AWholeRunsDefaultVideosHoldTheFramesTheyAlwaysHeld) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    constexpr int kLast = static_cast<int>(kFramesOfWholeRun);
    TempDir dir;
    const auto mp4 =
        record(dir, {"--record", "run.mp4", "--record-size", "160x120", "--shot", "all"});
    ASSERT_EQ(mp4.exit_code, 0) << mp4.err;
    // The expected times are worked out from the shots of this same run, so the video is checked
    // against the pictures themselves. The count after it pins how many of them change.
    const std::vector<long> expected = testing::times_of_changes(dir, 1, kLast);
    EXPECT_EQ(expected.size(), 2914u);
    EXPECT_EQ(testing::presentation_times(dir.path() / "run.mp4"), expected);
    // The duration covers all 4,558 frames, 8,186,168 ticks, however many repeats were left out.
    EXPECT_EQ(testing::probe_video(dir.path() / "run.mp4").at("duration_ts"),
              std::to_string(kLast * long{kVgaTicksPerFrame}));

    const auto mkv = record(dir, {"--record", "run.mkv", "--record-size", "160x120"});
    ASSERT_EQ(mkv.exit_code, 0) << mkv.err;
    EXPECT_EQ(testing::presentation_times(dir.path() / "run.mkv").size(), size_t{kLast})
        << "one packet a frame";
}

TEST(RecordRateTest, ARateIsForVideosAndIsOneOfTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // A bad value, a format that is not a video, and no recording at all.
    const Case cases[] = {
        {{"--record", "x.mp4", "--record-rate", "30"}, "--record-rate wants vga or 60, not '30'"},
        {{"--record", "x.apng", "--record-rate", "60"},
         "--record-rate is for videos: --record with .mp4 or .mkv"},
        {{"--record-rate", "vga"}, "--record-rate is for videos: --record with .mp4 or .mkv"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto result = record(dir, c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.error;
        EXPECT_EQ(result.err, "retrace: " + c.error + "\n");
        // The arguments are rejected without leaving an output file behind.
        EXPECT_EQ(dir.entries(), 0u) << c.error;
    }
}

}  // namespace
}  // namespace retrace
