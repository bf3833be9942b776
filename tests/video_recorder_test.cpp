// --record end to end: what ffmpeg gets back out of the video, and every way it can fail.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "host/core/frame_scaler.hpp"
#include "host/record/child_process.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "spawned_retrace.hpp"
#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::ffmpeg_missing;
using testing::kNoFfmpeg;
using testing::run_retrace;
using testing::TempDir;

// record() passes this to --time, so the runs it starts all get the same value; the tests that
// call run_retrace or exec themselves leave the option out.
constexpr char kPinnedTime[] = "10:00:00.00";

// Turns ffprobe's fraction into a number, so "25175000/359200" gives about 70.0863. In a string
// without a slash, npos + 1 wraps to 0, so the whole string is divided by itself and the result is
// 1.
double rate_of(const std::string& fraction) {
    const size_t slash = fraction.find('/');
    return std::stod(fraction.substr(0, slash)) / std::stod(fraction.substr(slash + 1));
}

// Records a run that Escape ends after `frames` frames (the holds poll before every frame);
// `extra` adds options.
testing::ProcessResult record(const TempDir& dir, const std::string& file, uint32_t frames,
                              const std::vector<std::string>& extra = {}) {
    // With `frames` at 30 the key argument reads "30:01", and the video then holds frames 1 to 30.
    // Frame 0, the screen before the run, can be shot but is not in the video.
    std::vector<std::string> arguments = {
        "--headless", "--time", kPinnedTime, "--key", std::to_string(frames) + ":01",
        "--record",   file};
    // The extra options follow complete pairs, so they cannot separate an option from its value.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // Running inside `dir` makes the relative video name and the shots land there, where the tests
    // look for them and count entries.
    return run_retrace(arguments, dir.path());
}

TEST(VideoRecorderTest, LosslessVideoHoldsEveryFrameAtTheAdaptersRateExactly) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // Shots 1 and 30 check both ends of the video; shot 0 serves only the comparison at the end of
    // this test.
    const auto result = record(dir, "run.mkv", 30, {"--shot", "0,1,30"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The whole of stderr is compared, so one extra warning from retrace or ffmpeg fails the test
    // too.
    EXPECT_EQ(result.err, "retrace: recorded 30 frames to run.mkv\n");

    // If ffprobe cannot read the file the map lacks its fields, and at() throws, which GoogleTest
    // reports as a failure of this test.
    const auto video = testing::probe_video(dir.path() / "run.mkv");
    EXPECT_EQ(video.at("codec_name"), "ffv1");
    EXPECT_EQ(video.at("width"), "1600");
    EXPECT_EQ(video.at("height"), "1200");
    EXPECT_EQ(video.at("nb_read_frames"), "30") << "frames 1 to 30, not the screen before the run";
    // Matroska keeps times in milliseconds, close enough to tell 70.0863 from 70 or 70.086.
    EXPECT_NEAR(rate_of(video.at("r_frame_rate")), 25175000.0 / 359200.0, 2e-5);
    // The match is byte for byte, which only a lossless codec can pass. Frames 1 and 30 of the run
    // are frames 0 and 29 of the video, a shift that the helper makes through its default `first`
    // of 1.
    testing::expect_frames_match_shots(dir, "run.mkv", {1, 30}, 1600, 1200);

    // The first frame of the video is the program's, not the prompt before it.
    FrameScaler scaler(1600, 1200);
    const auto before = scaler.scale(*testing::frame_of_shot(dir.path() / "frame-00000.png"));
    // Index 0 here is the video's own count, so it means frame 1 of the run. The size of the
    // scaled prompt, 1600 × 1200 × 3 = 5,760,000 bytes, tells decode_frames where to cut.
    const auto first = testing::decode_frames(dir.path() / "run.mkv", {0}, before.size());
    ASSERT_EQ(first.size(), 1u);
    // This form of std::equal reads as many bytes from the decoded frame as the prompt has. The
    // size check above and the cut at before.size() ensure that they are there.
    EXPECT_FALSE(std::equal(before.begin(), before.end(), first[0].begin()));
}

TEST(VideoRecorderTest, LosslessVideoFollowsTheModeChangeIntoGraphics) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // Frames 240..303 fade the text out; the title picture shows from 304.
    const auto result =
        record(dir, "titles.mkv", 310, {"--record-size", "400x300", "--shot", "250,303,304,310"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto video = testing::probe_video(dir.path() / "titles.mkv");
    EXPECT_EQ(video.at("nb_read_frames"), "310");
    // The four frames lie inside the fade, on its last frame, on the first graphics frame and at
    // the end of the run. Each is scaled to 400 × 300, so the video keeps one size across the mode
    // change.
    testing::expect_frames_match_shots(dir, "titles.mkv", {250, 303, 304, 310}, 400, 300);
}

TEST(VideoRecorderTest, Mp4IsH264InYuv420pTaggedBt709LastingTheRunExactly) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // The upper-case extension must choose the same H.264 output as .mp4 does.
    const auto result = record(dir, "run.MP4", 5, {"--record-size", "320x240"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "retrace: recorded 5 frames to run.MP4\n");
    const auto video = testing::probe_video(dir.path() / "run.MP4");
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(video.at("color_space"), "bt709");
    EXPECT_EQ(video.at("width"), "320");
    EXPECT_EQ(video.at("height"), "240");
    // Ticks of 1/125875 s: a frame of the adapter's 25175000/359200 Hz is exactly 1796.
    EXPECT_EQ(video.at("time_base"), "1/125875");
    // 5 × 1796 = 8980 ticks, about 71.3 ms. The total includes the time the last picture stays up,
    // not just the time at which it appears.
    EXPECT_EQ(video.at("duration_ts"), std::to_string(5 * kVgaTicksPerFrame));
}

TEST(VideoRecorderTest, Mp4LeavesOutRepeatedFramesYetShowsEachPictureFromItsFrameOn) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // From the title text through the switch into graphics, with holds and fades.
    constexpr int kFrames = 320;
    // Every frame is shot because times_of_changes compares each one with its predecessor and
    // gives up at the first shot it cannot read.
    const auto result =
        record(dir, "run.mp4", kFrames, {"--record-size", "320x240", "--shot", "1-320"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<long> expected = testing::times_of_changes(dir, 1, kFrames);
    // The first and last frames are always in the list, so more than two entries prove that the
    // picture also changed in between.
    ASSERT_GT(expected.size(), 2u);
    ASSERT_LT(expected.size(), static_cast<size_t>(kFrames)) << "the run repeats frames here";
    // Comparing the full lists catches a repeat that was sent as well as a change that was missed
    // or mistimed. Frame 1 is at tick 0 and frame 320 at 319 × 1796 = 572,924.
    EXPECT_EQ(testing::presentation_times(dir.path() / "run.mp4"), expected);
    const auto video = testing::probe_video(dir.path() / "run.mp4");
    // 320 × 1796 = 574,720 ticks, one frame more than the last picture's time, so that picture is
    // shown for a full frame.
    EXPECT_EQ(video.at("duration_ts"), std::to_string(kFrames * kVgaTicksPerFrame));
}

TEST(VideoRecorderTest, OddFileNamesReachFfmpegAsOneNameAndNoShellSeesThem) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    // The names begin with a dash like an option, hold spaces and quotes, carry shell
    // substitutions, or contain a colon that ffmpeg could take for a protocol prefix.
    const char* names[] = {"-y.mkv", "two words.mkv", "it's \"quoted\".mkv",
                           "$(touch pwned);`touch pwned` | x.mkv", "-i pipe:0.mp4"};
    for (const char* name : names) {
        TempDir dir;
        const auto result = record(dir, name, 3, {"--record-size", "64x48"});
        ASSERT_EQ(result.exit_code, 0) << name << ": " << result.err;
        // Had a shell run the substitutions, a file named pwned would lie beside the video; a name
        // split at its spaces would not leave the one expected file either.
        EXPECT_EQ(dir.entries(), 1u) << name;
        const auto video = testing::probe_video(dir.path() / name);
        // An .mp4 leaves repeated frames out but lasts as long.
        if (std::string_view(name).ends_with(".mp4")) {
            EXPECT_EQ(video.at("duration_ts"), std::to_string(3 * kVgaTicksPerFrame)) << name;
        } else {
            EXPECT_EQ(video.at("nb_read_frames"), "3") << name;
        }
    }
}

TEST(VideoRecorderTest, RefusalsComeBeforeAnyFrameInOneLineWithNothingLeft) {
    // An existing but empty folder as the whole PATH hides ffmpeg from retrace, whatever the
    // machine has installed.
    TempDir empty_path;
    struct Case {
        std::vector<std::string> arguments;
        testing::EnvironmentChanges environment;
        const char* names;  // what the line must mention
    };
    const Case cases[] = {
        {{"--record", "missing/run.mkv"}, {}, "missing"},
        {{"--record", "run.mkv"}, {{"PATH", empty_path.path().string()}}, "ffmpeg"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Stdout must stay empty even with --stats, which is how the test tells that no frame ran.
        std::vector<std::string> arguments = {"--headless", "--stats"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run_retrace(arguments, dir.path(), c.environment);
        EXPECT_EQ(result.exit_code, 1) << c.arguments.back();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // rfind with position 0 can match only at the start, so this is a prefix check.
        EXPECT_EQ(result.err.rfind("retrace: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << "no frame may run: " << result.out;
        EXPECT_EQ(dir.entries(), 0u) << c.arguments.back();
    }
}

TEST(VideoRecorderTest, FfmpegFailingOrWritingABrokenVideoEndsTheRunAndRemovesIt) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    struct Case {
        const char* what;
        const char* body;
        const char* shown;  // ffmpeg's last words passed on, or what the check found
    };
    // The bodies that print "half" to the output leave a partial file, so the check for an empty
    // folder has something to prove. A picture of 1600 × 1200 at 3 bytes a pixel is 5,760,000
    // bytes: reading 6,000,000 goes past one of that size, while reading 100 stops inside the
    // first. The last two bodies exit 0, so only reading the video back can reveal the failure.
    const Case cases[] = {
        {"exits with an error after a frame",
         "head -c 6000000 >/dev/null; printf half > \"$output\"; echo 'disk full, giving up' >&2; "
         "exit 1",
         "disk full, giving up"},
        {"stops reading without an error",
         "head -c 100 >/dev/null; printf half > \"$output\"; exit 0", ""},
        {"is killed", "head -c 100 >/dev/null; printf half > \"$output\"; kill -9 $$", ""},
        {"fails at the end",
         "cat >/dev/null; printf half > \"$output\"; echo 'cannot finish' >&2; exit 1",
         "cannot finish"},
        {"writes a truncated video and exits 0",
         "\"$REAL_FFMPEG\" \"$@\" && truncate -s $(($(stat -L -c %s \"$output\") / 2)) \"$output\"",
         "frames handed to ffmpeg"},
        {"writes nothing and exits 0", "cat >/dev/null; exit 0", "cannot be read back"},
    };
    // Each container: the .mp4's pictures reach ffmpeg from a thread of their own.
    for (const std::string file : {"run.mkv", "run.mp4"}) {
        for (const Case& c : cases) {
            TempDir bin;
            TempDir dir;
            // The helper looks up the real ffmpeg on the test's own PATH. Only the child gets the
            // changed PATH below, so $REAL_FFMPEG never points back at the script.
            testing::install_fake_ffmpeg(bin, c.body);
            const auto result = run_retrace({"--headless", "--key", "30:01", "--record", file},
                                            dir.path(), {{"PATH", testing::path_with(bin)}});
            const std::string what = file + ", ffmpeg " + c.what;
            EXPECT_EQ(result.exit_code, 1) << what;
            EXPECT_EQ(result.err.rfind("retrace: recording '" + file + "' failed", 0), 0u)
                << what << ": " << result.err;
            EXPECT_NE(result.err.find(c.shown), std::string::npos) << what << ": " << result.err;
            EXPECT_EQ(dir.entries(), 0u) << what << ": the partial video must go";
        }
    }
}

// Records 30 frames in `dir` with SIGCHLD ignored, as a service manager or a careless parent
// leaves it (an ignored signal stays ignored across exec); the exit code.
int record_ignoring_sigchld(const TempDir& dir, const std::string& path) {
    // SIGCHLD is ignored only in the child, between fork and exec. Ignored in the test process, it
    // would make the waitpid below lose the exit status it needs.
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        // execl does not search PATH, so this affects only what retrace itself finds, such as the
        // fake ffmpeg.
        setenv("PATH", path.c_str(), 1);
        std::signal(SIGCHLD, SIG_IGN);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        execl(RETRACE_BINARY, RETRACE_BINARY, "--headless", "--key", "30:01", "--record", "run.mkv",
              nullptr);
        // Reached only if exec fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, and 127 matches neither result that the caller expects.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VideoRecorderTest, AParentIgnoringSigchldStillLearnsHowFfmpegEnded) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    // While SIGCHLD is ignored, the system discards the exit status of children. Expecting 0 in
    // one case and 1 in the other shows that retrace still receives the real status. The first
    // body uses exec, so that status is the real ffmpeg's own.
    struct Case {
        const char* body;
        int exit_code;
    } const cases[] = {{"exec \"$REAL_FFMPEG\" \"$@\"", 0}, {"cat >/dev/null; exit 1", 1}};
    for (const Case& c : cases) {
        TempDir bin;
        TempDir dir;
        testing::install_fake_ffmpeg(bin, c.body);
        EXPECT_EQ(record_ignoring_sigchld(dir, testing::path_with(bin)), c.exit_code) << c.body;
        EXPECT_EQ(dir.entries(), c.exit_code == 0 ? 1u : 0u) << c.body;
    }
}

TEST(VideoRecorderTest, ASignalWhileTheVideoIsBeingFinishedStillCleansUp) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir bin;
        TempDir dir;
        // The marker gets a folder of its own, because the entry count of `dir` must reflect the
        // video alone.
        TempDir marks;
        const auto finishing = marks.path() / "finishing";
        // The video is whole; ffmpeg lingers before it exits, as a slow disk makes it.
        testing::install_fake_ffmpeg(bin, "\"$REAL_FFMPEG\" \"$@\"; touch \"$MARK\"; sleep 30");
        // The script inherits MARK through retrace and touches it once the real ffmpeg has
        // returned. From then on retrace is waiting only for the script's 30-second sleep.
        testing::SpawnedRetrace run(
            {"--headless", "--key", "10:01", "--record", "run.mkv"},
            {{"PATH", testing::path_with(bin)}, {"MARK", finishing.string()}}, dir.path());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(finishing) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(std::filesystem::exists(finishing)) << "ffmpeg never got to the end";
        run.signal(signal);
        // Ten seconds is well short of that sleep, so a retrace that waits for ffmpeg to end by
        // itself runs out of time here.
        const auto result = run.wait_for(std::chrono::seconds(10));
        ASSERT_TRUE(result) << "retrace kept waiting for ffmpeg";
        EXPECT_EQ(result->exit_code, 128 + signal);
        EXPECT_NE(result->err.find("interrupted"), std::string::npos) << result->err;
        EXPECT_EQ(dir.entries(), 0u) << "signal " << signal << ": the unfinished video must go";
    }
}

TEST(VideoRecorderTest, RecordingNeedsNoTemporaryFolder) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    for (const char* folder : {"/nonexistent", "/dev/null", ""}) {
        // The rounds share one folder, so from the second on run.mkv already exists. Recording
        // over it must succeed and leave no second file.
        const auto result = run_retrace({"--headless", "--key", "3:01", "--record", "run.mkv"},
                                        dir.path(), {{"TMPDIR", folder}});
        EXPECT_EQ(result.exit_code, 0) << folder << ": " << result.err;
        EXPECT_EQ(dir.entries(), 1u) << folder;
    }
}

// Starts a long recording to `file` in `dir` and sends `signal` once ffmpeg has its partial
// file.
int interrupt_recording(const TempDir& dir, const std::filesystem::path& err, int signal,
                        const char* file) {
    // Returns retrace's exit code, or -1 if the signal itself killed it. A result of 128 + signal
    // therefore shows that retrace handled the signal and exited by itself.
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        if (!freopen(err.c_str(), "w", stderr)) _exit(127);
        // No --key is given, so no Escape ends this run before the signal arrives.
        execl(RETRACE_BINARY, RETRACE_BINARY, "--headless", "--record", file, nullptr);
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The first entry in `dir` is taken for the partial video, so the folder must start out empty
    // and `err` must lie elsewhere.
    while (dir.entries() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VideoRecorderTest, InterruptedRecordingEndsCleanlyWithTheSignalsExitCode) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    // The .mp4's pictures reach ffmpeg from a second thread; the signal still ends it all.
    for (const char* file : {"run.mkv", "run.mp4"}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            TempDir dir;
            TempDir capture;
            const auto err = capture.path() / "err";
            // The expected codes are 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP. The call
            // returns after retrace has ended, so its message is complete when `err` is read next.
            EXPECT_EQ(interrupt_recording(dir, err, signal, file), 128 + signal) << file;
            EXPECT_NE(testing::read_file(err).find("interrupted"), std::string::npos)
                << file << ": " << testing::read_file(err);
            EXPECT_EQ(dir.entries(), 0u)
                << file << ", signal " << signal << ": the partial video must go";
        }
    }
}

}  // namespace
}  // namespace retrace
