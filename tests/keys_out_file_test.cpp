// --keys-out: the timeline replaces a file only once the run is over, and a bad path fails first.
#include "host/output/keys_out_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "host/core/host_error.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

using testing::read_file;
using testing::TempDir;

// Checks that the timeline text reaches its final name in separate steps: construction tests the
// path, write() prepares the lines and commit() puts them in place. Dropping the object before
// commit() must leave the old contents. The schedule made here presses and releases scan code 01,
// so frame 40 becomes 40:01 and 42:81.
KeySchedule escape_at(uint32_t frame) {
    KeySchedule keys;
    keys.add({frame, 0x01});
    keys.add({frame + 2, 0x81});
    return keys;
}

TEST(KeysOutFile, TheOldFileStaysUntilTheTimelineIsWrittenThenItIsReplaced) {
    TempDir dir;
    const auto path = dir.path() / "typed.txt";
    std::ofstream(path) << "3:01\n";
    {
        // Leaving this block destroys the object with neither write() nor commit(), as a run cut
        // short would.
        KeysOutFile unfinished(path.string());
        EXPECT_EQ(read_file(path), "3:01\n") << "untouched while the run goes on";
    }
    EXPECT_EQ(read_file(path), "3:01\n") << "a run that never ended leaves it";
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";

    KeysOutFile finished(path.string());
    finished.write(escape_at(40));
    EXPECT_EQ(read_file(path), "3:01\n") << "written, it waits for the run's other files";
    finished.commit();
    EXPECT_EQ(read_file(path), "40:01\n42:81\n");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(KeysOutFile, ALinkAtTheNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    TempDir elsewhere;
    const auto target = elsewhere.path() / "victim.txt";
    std::ofstream(target) << "someone else's\n";
    // The target lives in another folder, so a write through the link would show there while the
    // link itself stayed a link.
    std::filesystem::create_symlink(target, dir.path() / "typed.txt");
    KeysOutFile file((dir.path() / "typed.txt").string());
    file.write(escape_at(5));
    file.commit();
    EXPECT_EQ(read_file(target), "someone else's\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "typed.txt"));
    EXPECT_EQ(read_file(dir.path() / "typed.txt"), "5:01\n7:81\n");
}

TEST(KeysOutFile, AFolderThatIsNotThereFailsBeforeTheRun) {
    TempDir dir;
    EXPECT_THROW(KeysOutFile((dir.path() / "missing" / "typed.txt").string()), HostError);
    EXPECT_EQ(dir.entries(), 0u);
}

TEST(KeysOutFile, AFullDeviceIsAnError) {
    // Opening the device succeeds; the failure has to surface in write(), before commit() is
    // reached.
    KeysOutFile full("/dev/full");
    EXPECT_THROW(full.write(escape_at(1)), HostError);
}

}  // namespace
}  // namespace retrace
