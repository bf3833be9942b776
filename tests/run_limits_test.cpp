// Runs meeting the limits users' shells set: broken pipes, file size limits, ignored signals,
// inputs that are not timelines, values that would break a message's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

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

// Runs the program from shell scripts under conditions a user's shell can create, and checks the
// exit code, the message and what is left in the folder. The cases are tables of a script and the
// text its error must contain, with a temporary folder for each run. The scripts reach the program
// as $R. Two promises run through the tests: a failed run leaves no partial or hidden files, and
// an error is one line of printable text.
constexpr char kOld[] = "old\n";

// One line, and nothing in it a terminal would act on.
void expect_one_printable_line(const std::string& err, const std::string& what) {
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
    EXPECT_TRUE(err.ends_with('\n')) << what;
    const bool printable = std::all_of(err.begin(), err.end() - 1, [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below. As
        // unsigned they pass, so UTF-8 text counts as printable, while control characters and DEL
        // do not.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    });
    EXPECT_TRUE(printable) << what << ": " << err;
}

// `what` labels a failure, `script` is shell text and `says` must appear somewhere in the error
// output.
struct LimitCase {
    const char* what;
    const char* script;
    const char* says;
};

// Each of these ended by SIGPIPE or SIGXFSZ: no message, an exit code of 141 or 153, and
// hidden temporaries left behind.
TEST(RunLimitsTest, ABrokenPipeOrAFileSizeLimitFailsTheRunAndLeavesNothing) {
    // `true` quits without reading, which breaks the pipe. A pipeline's own status is that of its
    // last command, so PIPESTATUS is needed to get the run's. In bash `ulimit -f` counts blocks of
    // 1024 bytes, and ffmpeg inherits the limit from the run.
    const LimitCase cases[] = {
        {"a reader that quits",
         "\"$R\" --headless --key 2000:01 --frame-crc c.crc | true; "
         "exit ${PIPESTATUS[0]}",
         "Broken pipe"},
        {"a reader that quits, with a video",
         "\"$R\" --headless --key 2000:01 --record v.mkv --record-size 16x16 | true; "
         "exit ${PIPESTATUS[0]}",
         "Broken pipe"},
        {"a CRC list over the size limit", "ulimit -f 50; \"$R\" --headless --frame-crc c.crc",
         "file size limit exceeded"},
        {"a shot over the size limit", "ulimit -f 1; \"$R\" --headless --key 9:01 --shot 1",
         "file size limit exceeded"},
        {"a video over the size limit",
         "ulimit -f 40; \"$R\" --headless --record v.mkv --record-size 16x16", "recording"},
    };
    for (const LimitCase& c : cases) {
        TempDir dir;
        // The temporary stream is closed at the end of this statement, so the old list is complete
        // on disk before the run starts.
        std::ofstream(dir.path() / "c.crc") << kOld;
        // The redirection joins the script's last command. In the pipe cases that is `exit`, so
        // the run still writes to the broken pipe.
        const auto result = run_script(std::string(c.script) + " >/dev/null", dir.path());
        EXPECT_EQ(result.exit_code, 1) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        // A failed run must not touch the list that was there, which is also the one entry counted
        // below.
        EXPECT_EQ(read_file(dir.path() / "c.crc"), kOld) << c.what;
        EXPECT_EQ(dir.entries(), 1u) << c.what << ": no shot, video or temporary";
    }
}

struct IgnoredSignal {
    const char* what;
    const char* before;  // shell commands before the run starts
    const char* signal;
    int exit_code;
};

// nohup's SIG_IGN was replaced by the run's own handler, so a hangup still ended it.
TEST(RunLimitsTest, ASignalIgnoredAtTheStartStaysIgnored) {
    // A shell reports death by a signal as 128 plus its number, here 143 for SIGTERM. Ignored
    // signals stay ignored across exec, which is how `trap ''` reaches the run. The SIGINT case
    // needs no trap: a shell without job control starts background commands with SIGINT ignored.
    const IgnoredSignal cases[] = {
        {"a signal not ignored ends the run", "", "TERM", 128 + 15},
        {"nohup's SIGHUP", "trap '' HUP; ", "HUP", 0},
        {"an ignored SIGTERM", "trap '' TERM; ", "TERM", 0},
        {"a background job's SIGINT", "", "INT", 0},
    };
    for (const IgnoredSignal& c : cases) {
        TempDir dir;
        // The pause lets the run get going before the signal is sent, and `wait $!` hands back the
        // run's own exit code as the script's.
        const auto result = run_script(
            std::string(c.before) +
                "\"$R\" --headless --record v.mkv --record-size 16x16 --frame-crc c.crc & "
                "sleep 0.3; kill -" +
                c.signal + " $!; wait $!",
            dir.path());
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what << ": " << result.err;
        if (c.exit_code == 0) {
            EXPECT_TRUE(fs::exists(dir.path() / "v.mkv")) << c.what;
            const std::string list = read_file(dir.path() / "c.crc");
            // The full count of lines shows that the run played to its end and was not merely cut
            // short with exit code 0.
            EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 4559) << c.what;
        }
        EXPECT_TRUE(hidden_names(dir.path()).empty()) << c.what;
    }
}

// /dev/zero grew the process by gigabytes; a folder ran as if no keys were given.
TEST(RunLimitsTest, KeysComeOnlyFromAFileAFifoOrATerminalOfBoundedSize) {
    // 16777217 bytes is one more than 16 MiB (16 * 1024 * 1024), the smallest file that must be
    // refused. The socket's name stays in the folder after python3 ends, so the run finds it
    // there.
    const LimitCase cases[] = {
        {"an endless device", "\"$R\" --headless --keys /dev/zero", "more than 16 MiB"},
        {"a file past the bound",
         "head -c 16777217 /dev/zero | tr '\\0' '\\n' >big.txt; "
         "\"$R\" --headless --keys big.txt",
         "more than 16 MiB"},
        {"a folder", "mkdir keys; \"$R\" --headless --keys keys", "it is a folder"},
        {"the null device", "\"$R\" --headless --keys /dev/null", "it is a device"},
        {"a socket",
         "python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('sock')\"; "
         "\"$R\" --headless --keys sock",
         "not a file, a FIFO or a terminal"},
        {"nothing there", "\"$R\" --headless --keys missing.txt", "no such file"},
    };
    for (const LimitCase& c : cases) {
        TempDir dir;
        const auto result = run_script(c.script, dir.path());
        // Unusable input is reported with 2, unlike the 1 expected above of runs that fail while
        // writing.
        EXPECT_EQ(result.exit_code, 2) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        expect_one_printable_line(result.err, c.what);
    }
}

TEST(RunLimitsTest, KeysFromAFifoArriveAsFromAFile) {
    TempDir dir;
    // Opening a FIFO for writing blocks until a reader opens it, so printf has to run in the
    // background. The lines are out of frame order on purpose of the check: Escape at 25 ends the
    // run at frame 25, before the key at 30 is due.
    const auto result = run_script(
        "mkfifo keys; printf '30:1E\\n25:01\\n' >keys & \"$R\" --headless --keys keys --stats",
        dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("frames=25 "), std::string::npos) << result.err;
}

// Messages echoed escape sequences and line breaks, and named no limit.
TEST(RunLimitsTest, EveryMessageIsOneLineOfPrintableText) {
    const std::string long_folder(300, 'x');
    // The shell's $'...' turns \e and \n into the real bytes before the program sees them, while
    // the expected texts hold the spelled-out forms such as \x1b. `printf 'x%.0s'` prints one x
    // per argument, giving a 300-character name, longer than the 255 bytes Linux file systems
    // commonly allow.
    const LimitCase cases[] = {
        {"an escape sequence in a value", "\"$R\" --headless $'--key=1:\\e[31m'", "\\x1b[31m"},
        {"a line break in an unknown option", "\"$R\" --headless $'--bo\\ngus'", "\\n"},
        {"an escape sequence in a keys file",
         "printf '1:01\\n\\e[2J\\n' >k.txt; \"$R\" --headless --keys k.txt",
         "line 2 wants FRAME:CODE such as 120:01, not '\\x1b[2J'"},
        {"a line break in a file name", "\"$R\" --headless --key 3:01 --frame-crc $'a\\nb/c'",
         "cannot create files in 'a\\nb'"},
        {"a long folder name",
         "\"$R\" --headless --key 3:01 --shot 1 --shot-dir $(printf 'x%.0s' $(seq 300))",
         "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'..."},
        {"too few files to start ffmpeg",
         "ulimit -n 8; \"$R\" --headless --key 3:01 --record v.mkv --record-size 16x16",
         "cannot start ffmpeg: too many open files (limit 8)"},
    };
    for (const LimitCase& c : cases) {
        TempDir dir;
        const auto result = run_script(std::string(c.script) + " >/dev/null", dir.path());
        EXPECT_NE(result.exit_code, 0) << c.what;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        expect_one_printable_line(result.err, c.what);
        // A long value must be cut: the message shows its beginning and dots, never the 300
        // characters in full.
        EXPECT_EQ(result.err.find(long_folder), std::string::npos) << c.what;
    }
}

TEST(RunLimitsTest, AProcessLimitIsNamed) {
    TempDir dir;
    // Linux does not hold root to this limit, so the script runs without privileges, and the test
    // is skipped where that cannot be arranged. `exec` turns the shell into the run, so the first
    // new process asked for is ffmpeg.
    const auto result = testing::run_script_unprivileged(
        "ulimit -u 1; exec \"$R\" --headless --key 3:01 --record v.mkv --record-size 16x16",
        dir.path());
    if (!result) GTEST_SKIP() << testing::kNoSetpriv;
    EXPECT_EQ(result->exit_code, 1);
    EXPECT_NE(result->err.find("cannot start ffmpeg: process limit reached"), std::string::npos)
        << result->err;
    EXPECT_TRUE(hidden_names(dir.path()).empty());
}

// Escape held from the start ends the program before its first retrace: ffmpeg was handed no
// frame and failed with "EOF before video frames".
TEST(RunLimitsTest, ARunOfOnlyTheFirstScreenRecordsOneFrame) {
    // Both containers are tried because they feed ffmpeg differently, NUT for MP4 and raw frames
    // for MKV, and each must get the one picture.
    for (const char* video : {"e.mp4", "e.mkv"}) {
        TempDir dir;
        const auto result = run_script(
            std::string("\"$R\" --headless --key 0:01 --record-size 16x16 --record ") + video,
            dir.path());
        EXPECT_EQ(result.exit_code, 0) << video << ": " << result.err;
        EXPECT_NE(result.err.find("recorded 1 frames"), std::string::npos) << result.err;
        EXPECT_TRUE(fs::file_size(dir.path() / video) > 0) << video;
    }
}

}  // namespace
}  // namespace retrace
