// Helper programs: how they ended is always known or reported, and their files reach them.
#include "host/record/child_process.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <string>

#include "host/output/safe_file.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

// These tests run short shell scripts through ChildProcess: start() launches the script, and
// finish() waits and returns an empty string for success or a phrase saying how it ended. Captured
// output is looked at after finish().
const std::string kShell = "/bin/sh";

std::string finish_of(const std::string& script) {
    ChildProcess child;
    // The list includes the program's own name as its first entry.
    child.start(kShell, {"sh", "-c", script});
    return child.finish();
}

TEST(ChildProcessTest, HowItEndedIsSaidEvenWhenSigchldWasIgnored) {
    struct Case {
        const char* script;
        const char* ended;
    } const cases[] = {
        {"cat >/dev/null", ""},
        {"exit 3", "exited with code 3"},
        {"kill -9 $$", "was killed by signal 9"},
    };
    // While SIGCHLD is ignored, the system discards a child's status, and waiting for it fails.
    // The result must be the same either way.
    for (const bool ignored : {false, true}) {
        std::signal(SIGCHLD, ignored ? SIG_IGN : SIG_DFL);
        for (const Case& c : cases)
            EXPECT_EQ(finish_of(c.script), c.ended) << c.script << (ignored ? ", ignored" : "");
    }
    // The setting holds for the whole process and would reach later tests.
    std::signal(SIGCHLD, SIG_DFL);
}

TEST(ChildProcessTest, AnEndThatCannotBeKnownIsNoSuccess) {
    ChildProcess child;
    child.start(kShell, {"sh", "-c", "exit 0"});
    // Someone else reaps it first, as a stray waitpid(-1) elsewhere in a process would.
    int status = 0;
    // This waits until the child has ended, so finish() is sure to find nothing left to wait for.
    ASSERT_GT(waitpid(-1, &status, 0), 0);
    const std::string ended = child.finish();
    EXPECT_NE(ended, "");
    EXPECT_NE(ended.find("could not be waited for"), std::string::npos) << ended;
}

TEST(ChildProcessTest, ItWritesAHandedFileAsDescriptorThreeAndItsOutputIsKept) {
    testing::TempDir dir;
    SafeFile file((dir.path() / "out.txt").string());
    ChildProcess child;
    child.start(kShell, {"sh", "-c", "printf through-three >/dev/fd/3; echo said; echo why >&2"},
                file.descriptor());
    EXPECT_EQ(child.finish(), "");
    file.commit();
    EXPECT_EQ(testing::read_file(dir.path() / "out.txt"), "through-three");
    EXPECT_EQ(child.output(), "said\n");
    EXPECT_EQ(child.last_error_lines(5), std::vector<std::string>{"why"});
}

}  // namespace
}  // namespace retrace
