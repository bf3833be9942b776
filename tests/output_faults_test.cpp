// Whole runs meeting faulty outputs: shared folders, full disks, failing stdout, repeated options.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "run_retrace.hpp"
#include "spawned_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_retrace;
using testing::TempDir;

// Runs the built program against outputs that go wrong, then checks its exit code, its stderr and
// what it leaves on disk. Each case works on fresh folders, so a count of entries shows stray
// files as well as missing ones. The case of four runs and the signal case start processes and act
// while they are alive; the others wait for a finished result.
TEST(OutputFaultsTest, FourRunsWritingShotsIntoOneFolderAllSucceed) {
    TempDir dir;
    TempDir capture;
    std::vector<pid_t> runs;
    for (int run = 0; run < 4; ++run) {
        // Each run's stderr goes to a second folder, so the entries counted in dir are only what
        // the runs wrote there.
        const std::string err = (capture.path() / ("err" + std::to_string(run))).string();
        runs.push_back(testing::start_process(
            RETRACE_BINARY,
            {"--headless", "--time", "10:00:00.00", "--key", "40:01", "--shot", "all"}, dir.path(),
            {}, "/dev/null", err));
    }
    // All four are started before the first wait; waiting inside the loop above would run them one
    // after another.
    for (int run = 0; run < 4; ++run) {
        int status = 0;
        waitpid(runs[static_cast<size_t>(run)], &status, 0);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first. A
        // run killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << read_file(capture.path() / ("err" + std::to_string(run)));
    }
    // Four runs share the same 41 names, so the count is 41 and not 164; one leftover temporary
    // would make it 42.
    EXPECT_EQ(dir.entries(), 41u) << "frames 0 to 40, each whole, no temporary left";
}

TEST(OutputFaultsTest, ALinkAtAShotsNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    std::ofstream(dir.path() / "victim") << "precious\n";
    // Opening the shot's name for writing would follow this link and overwrite victim, which the
    // read below would show.
    fs::create_symlink(dir.path() / "victim", dir.path() / "frame-00002.png");
    const auto result = run_retrace({"--headless", "--key", "3:01", "--shot", "2"}, dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(dir.path() / "victim"), "precious\n");
    // symlink_status looks at the name itself. Following a link would report a regular file either
    // way, because victim is one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "frame-00002.png")));
}

TEST(OutputFaultsTest, AFullDiskIsNamedAsSuchAndLeavesNoPartialShot) {
    TempDir dir;
    const fs::path small = dir.path() / "small";
    fs::create_directory(small);
    // Even root can be refused a mount, in a container for example, so a failed mount skips the
    // test as well.
    if (geteuid() != 0 || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const auto result = run_retrace({"--headless", "--time", "10:00:00.00", "--key", "401:01",
                                     "--shot", "400", "--shot-dir", small.string()});
    // Must be read before the umount: afterwards the path shows the bare directory underneath,
    // empty whatever the run left.
    const bool empty = fs::is_empty(small);
    umount(small.c_str());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_TRUE(empty);
}

TEST(OutputFaultsTest, AFailedWriteOfTheProgramsOutputFailsTheRun) {
    // The argument after the script becomes $0, so the path needs no quoting inside it. Every
    // write to /dev/full fails with ENOSPC, and exec puts the program in the shell's place.
    const auto full = testing::run_process(
        "sh", {"-c", "exec \"$0\" --headless --key 3:01 >/dev/full", RETRACE_BINARY});
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "retrace: cannot write the program's output: No space left on device\n");
}

TEST(OutputFaultsTest, ASignalMidRunLeavesNoHiddenFileAndTheOldListWhole) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        std::ofstream(dir.path() / "crc.txt") << "kept\n";
        testing::SpawnedRetrace run({"--headless", "--shot", "all", "--frame-crc", "crc.txt"}, {},
                                    dir.path());
        // Shots are being written once the first ones are there.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // crc.txt counts as one of the 20 entries. The deadline only ends the wait; the checks
        // below decide the result.
        while (dir.entries() < 20 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Stopped, the run cannot end before the signal reaches it: it meets the signal mid-run.
        run.signal(SIGSTOP);
        // Checked after the stop, because a run seen alive before it could still end in between.
        ASSERT_TRUE(run.running()) << "the run ended before the signal could be sent";
        // A stopped process keeps this signal pending and meets it when SIGCONT resumes it. Sent
        // the other way round, the run could finish first.
        run.signal(signal);
        run.signal(SIGCONT);
        const auto result = run.wait_for(std::chrono::seconds(10));
        ASSERT_TRUE(result);
        // The shell's convention: 130 for SIGINT (2), 143 for SIGTERM (15), 129 for SIGHUP (1).
        EXPECT_EQ(result->exit_code, 128 + signal) << result->err;
        EXPECT_EQ(read_file(dir.path() / "crc.txt"), "kept\n");
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

TEST(OutputFaultsTest, RepeatedShotsAndKeysAddUp) {
    TempDir dir;
    // If a later option replaced an earlier one, frame 0 would have no shot.
    const auto result = run_retrace({"--headless", "--shot", "0", "--shot", "2-3", "--key",
                                     "900:1E", "--key", "3:01", "--stats"},
                                    dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    for (const char* name : {"frame-00000.png", "frame-00002.png", "frame-00003.png"})
        EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    // The trailing space keeps a count such as frames=30 from matching.
    EXPECT_NE(result.err.find("frames=3 "), std::string::npos) << result.err;
}

}  // namespace
}  // namespace retrace
