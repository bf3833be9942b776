// A run's outputs: put in place together or not at all, never mixed with standard output or
// with each other, under any legal name and any umask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_retrace.hpp"
#include "shell_run.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;
using testing::hidden_names;
using testing::read_file;
using testing::run_script;
using testing::TempDir;

// Runs the program through a shell in a temporary folder and judges it by its exit code and by
// what is left there: contents, number of entries, modes. Files that exist beforehand mostly hold
// this text, so a changed one shows at once. Exit code 1 stands for a run or output that failed, 2
// for arguments refused because an output coincides with another output, an input or standard
// output. The tests cover late failure, success, closed streams, clashing names, long names and
// umasks.
constexpr char kOld[] = "old\n";
// The shell expands R, quoted so that a path with spaces stays one word. The trailing space lets
// the tests append arguments directly, and scan code 01, Escape, comes on frame 30.
constexpr char kShortRun[] = "\"$R\" --headless --time 10:00:00.00 --key 30:01 ";

struct FailedRun {
    const char* what;
    const char* arguments;         // after the short run's own
    std::vector<const char*> old;  // files there before, each of which must stay as it was
};

// Each of these failed at the end with some outputs already renamed over the user's files.
TEST(OutputCommitTest, AFailureOfAnyOutputLeavesEveryOldFileAsItWas) {
    // /dev/full can be opened but fails writes for lack of space, so one bad output spoils a run
    // whose other outputs are sound.
    const FailedRun cases[] = {
        {"a video, then a CRC list on a full device",
         "--record v.mkv --record-size 16x16 --frame-crc /dev/full",
         {"v.mkv"}},
        {"the same with an .mp4",
         "--record v.mp4 --record-size 16x16 --frame-crc /dev/full",
         {"v.mp4"}},
        {"shots, then a CRC list on a full device",
         "--shot 1,5-7 --frame-crc /dev/full",
         {"frame-00001.png", "frame-00006.png"}},
        {"every output, then standard output full",
         "--shot 2 --record v.mkv --record-size 16x16 --frame-crc c.crc >/dev/full",
         {"frame-00002.png", "v.mkv", "c.crc"}},
    };
    for (const FailedRun& c : cases) {
        TempDir dir;
        for (const char* name : c.old)
            std::ofstream(dir.path() / name) << kOld;
        const auto result = run_script(std::string(kShortRun) + c.arguments, dir.path());
        EXPECT_EQ(result.exit_code, 1) << c.what << ": " << result.err;
        for (const char* name : c.old)
            EXPECT_EQ(read_file(dir.path() / name), kOld) << c.what << ": " << name;
        // With shots 1 and 5-7, just frames 1 and 6 existed before, so the count must still be 2:
        // frames 5 and 7 may not appear either.
        EXPECT_EQ(dir.entries(), c.old.size()) << c.what << ": nothing new, no temporary";
    }
}

TEST(OutputCommitTest, AWholeRunPutsEveryOutputInPlace) {
    TempDir dir;
    for (const char* name : {"frame-00001.png", "v.mkv", "c.crc"})
        std::ofstream(dir.path() / name) << kOld;
    const auto result = run_script(
        std::string(kShortRun) + "--shot 1 --record v.mkv --record-size 16x16 --frame-crc c.crc",
        dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    for (const char* name : {"frame-00001.png", "v.mkv", "c.crc"})
        EXPECT_NE(read_file(dir.path() / name), kOld) << name;
    // The list has to start with its entry for 0, which rules out a file that was merely emptied.
    EXPECT_TRUE(read_file(dir.path() / "c.crc").starts_with("0 "));
    EXPECT_TRUE(hidden_names(dir.path()).empty());
}

// Root may write where no file can be made: the run used to start and fail at the first shot.
TEST(OutputCommitTest, AShotFolderThatTakesNoFileFailsBeforeAnyFrameRuns) {
    // /proc and /sys exist but refuse new files even to root, so checking that the folder exists
    // or reading its permission bits would not be enough.
    for (const char* folder : {"/proc", "/sys", "missing"}) {
        TempDir dir;
        const auto result =
            run_script(std::string(kShortRun) + "--shot 20 --frame-crc c.crc --shot-dir " + folder,
                       dir.path());
        EXPECT_EQ(result.exit_code, 1) << folder << ": " << result.err;
        EXPECT_EQ(result.out, "") << folder << ": the program never started";
        // The CRC list's own path is good, yet it may not be created when the shot folder is
        // refused.
        EXPECT_EQ(dir.entries(), 0u) << folder;
    }
}

struct StreamCase {
    const char* what;
    const char* redirections;
};

// With a standard stream closed, the first file created took its number.
TEST(OutputCommitTest, ClosedStandardStreamsCannotLendTheirNumbersToAFile) {
    // A newly opened file gets the lowest free descriptor. After >&- that can be 1, so text meant
    // for standard output would land in the CRC list or the video.
    const StreamCase cases[] = {
        {"standard output closed", ">&-"},
        {"standard input and output closed", "<&- >&-"},
        {"all three closed", "<&- >&- 2>&-"},
    };
    for (const StreamCase& c : cases) {
        TempDir dir;
        const auto result =
            run_script(std::string(kShortRun) +
                           "--frame-crc c.crc --record v.mkv --record-size 16x16 " + c.redirections,
                       dir.path());
        EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.err;
        const std::string list = read_file(dir.path() / "c.crc");
        EXPECT_TRUE(list.starts_with("0 ")) << c.what << ": " << list.substr(0, 40);
        // A word of the program's text in here would mean that standard output had become this
        // file.
        EXPECT_EQ(list.find("Exhale"), std::string::npos) << c.what;
        EXPECT_TRUE(fs::file_size(dir.path() / "v.mkv") > 0) << c.what;
    }
}

struct NameClash {
    const char* what;
    const char* arguments;
    const char* named;  // what the refusal says
};

// Each of these ran, and one output overwrote another, an input, or the DOS text's stream.
TEST(OutputCommitTest, OutputsThatAreOneFileAreRefusedBeforeTheRun) {
    // X.mkv does not exist beforehand, so the first two clashes have to be found from the paths;
    // the link cases need the file's identity instead. In the pipe case the status of the line
    // would be cat's, hence PIPESTATUS for the program's own.
    const NameClash cases[] = {
        {"a video and a CRC list of one name", "--record X.mkv --frame-crc X.mkv",
         "are the same file"},
        {"the same through another path", "--record X.mkv --frame-crc sub/../X.mkv",
         "are the same file"},
        {"an existing file and a link to it", "--record v.mkv --frame-crc link.mkv",
         "are the same file"},
        {"the keys read and the CRC list", "--keys k.txt --frame-crc k.txt", "the --keys file"},
        {"the keys read and a hard link to them", "--keys k.txt --frame-crc hard.txt",
         "the --keys file"},
        {"standard output by name", "--frame-crc /dev/stdout >out.txt", "standard output"},
        {"standard output by descriptor", "--frame-crc /dev/fd/1 >out.txt", "standard output"},
        {"standard output's file by its own name", "--frame-crc out.txt >out.txt",
         "standard output"},
        {"standard output through a pipe", "--frame-crc /dev/stdout | cat; exit ${PIPESTATUS[0]}",
         "standard output"},
        {"a video linked to standard output", "--record v.mkv >v.mkv", "standard output"},
        {"a CRC list named as a shot", "--shot 3 --frame-crc frame-00003.png", "one of the shots"},
        {"the keys named as a shot", "--shot all --keys frame-00001.png", "one of the shots"},
    };
    for (const NameClash& c : cases) {
        TempDir dir;
        fs::create_directory(dir.path() / "sub");
        std::ofstream(dir.path() / "k.txt") << "20:01\n";
        // Holds a key line like the one in k.txt, so the refusal is about its name matching a shot
        // and not about its contents.
        std::ofstream(dir.path() / "frame-00001.png") << "20:01\n";
        std::ofstream(dir.path() / "v.mkv") << kOld;
        fs::create_symlink("v.mkv", dir.path() / "link.mkv");
        fs::create_hard_link(dir.path() / "k.txt", dir.path() / "hard.txt");
        const auto result = run_script(std::string(kShortRun) + c.arguments, dir.path());
        EXPECT_EQ(result.exit_code, 2) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << c.what << ": " << result.err;
        // hard.txt shares this data, so an overwrite through either name would show here.
        EXPECT_EQ(read_file(dir.path() / "k.txt"), "20:01\n") << c.what;
        EXPECT_FALSE(fs::exists(dir.path() / "X.mkv")) << c.what;
        EXPECT_TRUE(hidden_names(dir.path()).empty()) << c.what;
    }
}

TEST(OutputCommitTest, TheNullDeviceMayTakeAnOutputBesideStandardOutput) {
    TempDir dir;
    // Both outputs name one device here, but nothing in it can be overwritten, so the same-file
    // rule must let it pass.
    const auto discarded =
        run_script(std::string(kShortRun) + "--frame-crc /dev/null >/dev/null", dir.path());
    EXPECT_EQ(discarded.exit_code, 0) << discarded.err;
}

// A temporary that added 18 characters made names of 238 to 255 bytes fail.
TEST(OutputCommitTest, EveryNameTheSystemAllowsCanBeWritten) {
    // The four characters of the suffix are part of the length: 255 means 251 letters plus .crc,
    // the longest name common Linux file systems allow.
    for (const size_t length : {200u, 237u, 238u, 246u, 255u}) {
        TempDir dir;
        const std::string list = std::string(length - 4, 'c') + ".crc";
        const std::string video = std::string(length - 4, 'v') + ".mkv";
        const auto result = run_script(std::string(kShortRun) + "--frame-crc " + list +
                                           " --record " + video + " --record-size 16x16",
                                       dir.path());
        EXPECT_EQ(result.exit_code, 0) << length << ": " << result.err;
        EXPECT_TRUE(fs::exists(dir.path() / list)) << length;
        EXPECT_TRUE(fs::exists(dir.path() / video)) << length;
        EXPECT_EQ(dir.entries(), 2u) << length;
    }
    TempDir dir;
    // One byte past the limit must end with the system's own message and code 1, not the code 2 of
    // a refused clash.
    const auto too_long =
        run_script(std::string(kShortRun) + "--frame-crc " + std::string(256, 'c'), dir.path());
    EXPECT_EQ(too_long.exit_code, 1);
    EXPECT_NE(too_long.err.find("File name too long"), std::string::npos) << too_long.err;
}

struct UmaskCase {
    const char* umask;
    const char* arguments;
    const char* file;
    unsigned mode;
};

// Recording failed under 0277: ffmpeg reopens the temporary through /dev/fd/3.
TEST(OutputCommitTest, EveryOutputWorksUnderAnyUmaskAndGetsTheModeItGives) {
    // The expected mode is 0666 with the umask's bits removed: 0022 gives 0644, and 0277 leaves
    // 0400, a file its owner cannot reopen for writing.
    const UmaskCase cases[] = {
        {"0277", "--record v.mkv --record-size 16x16", "v.mkv", 0400},
        {"0277", "--record v.mp4 --record-size 16x16", "v.mp4", 0400},
        {"0277", "--frame-crc c.crc", "c.crc", 0400},
        {"0277", "--shot 4", "frame-00004.png", 0400},
        {"0077", "--record v.mkv --record-size 16x16", "v.mkv", 0600},
        {"0022", "--record v.mp4 --record-size 16x16", "v.mp4", 0644},
        {"0002", "--frame-crc c.crc", "c.crc", 0664},
    };
    for (const UmaskCase& c : cases) {
        TempDir dir;
        // Root is not held back by permission bits and would hide a failure to reopen, so the run
        // goes without privileges. The umask is set in the same shell so that the program inherits
        // it.
        const auto result = testing::run_script_unprivileged(
            std::string("umask ") + c.umask + "; " + kShortRun + c.arguments, dir.path());
        if (!result) GTEST_SKIP() << testing::kNoSetpriv;
        EXPECT_EQ(result->exit_code, 0) << c.umask << " " << c.arguments << ": " << result->err;
        struct stat info {};
        ASSERT_EQ(stat((dir.path() / c.file).c_str(), &info), 0) << c.umask << " " << c.file;
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.umask << " " << c.file;
    }
}

}  // namespace
}  // namespace retrace
