// The safe output file: nothing of the user's touched until complete, no link followed.
#include "host/output/safe_file.hpp"
#include "host/output/temporary_list.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/core/host_error.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller's next step.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Hidden names are listed too, so a leftover temporary such as ".out.txt.planted" would show up in
// a comparison with the expected list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, and the tests compare whole lists, so the names are
    // sorted first.
    std::sort(names.begin(), names.end());
    return names;
}

// The message of the HostError that `action` throws; empty if it throws none.
template <typename Action>
std::string error_of(Action action) {
    // Only HostError is turned into text. Another exception passes through and fails the test or,
    // in a writer thread, ends the process.
    try {
        action();
    } catch (const HostError& error) {
        return error.message;
    }
    return "";
}

TEST(SafeFileTest, TheOldFileStaysWholeUntilTheNewOneIsCommitted) {
    TempDir dir;
    const fs::path target = dir.path() / "list.txt";
    write_text(target, "the user's file\n");
    {
        SafeFile file(target.string());
        file.write("new ");
        file.write(std::string(100000, 'x'));
        // The flush comes before the check, so that the old text is not still there merely because
        // the new bytes wait in a buffer.
        file.flush();
        EXPECT_EQ(read_file(target), "the user's file\n");
        // The temporary must lie in the target's own folder: a rename replaces a file in one step
        // only within one filesystem.
        EXPECT_EQ(fs::path(file.temporary_path()).parent_path(), dir.path());
        file.commit();
    }
    EXPECT_EQ(read_file(target), "new " + std::string(100000, 'x'));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"list.txt"});
}

TEST(SafeFileTest, AFileNotCommittedLeavesTheOldOneAndNoTemporary) {
    TempDir dir;
    const fs::path target = dir.path() / "list.txt";
    write_text(target, "kept\n");
    {
        // There are two ways to give up: this file is destroyed without a commit, the next one
        // calls abandon(). Both must leave the same state.
        SafeFile dropped(target.string());
        dropped.write("lost");
        dropped.flush();
    }
    {
        SafeFile abandoned(target.string());
        abandoned.write("lost");
        abandoned.abandon();
    }
    EXPECT_EQ(read_file(target), "kept\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"list.txt"});
}

TEST(SafeFileTest, ALinkPlantedAtTheTemporaryNameIsRefusedNotFollowed) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    write_text(victim, "precious\n");
    fs::create_symlink(victim, dir.path() / ".out.txt.planted");
    // The name must be known beforehand, or the link could not be waiting at the place where
    // SafeFile creates its temporary.
    use_fixed_temporary_name_for_testing(".out.txt.planted");
    const std::string message = error_of([&] { SafeFile file((dir.path() / "out.txt").string()); });
    // "File exists" is the system's text for EEXIST, which an exclusive create gives when the name
    // is taken, even by a link. An open that followed the link would have succeeded and reached
    // the victim.
    EXPECT_NE(message.find("File exists"), std::string::npos) << message;
    EXPECT_EQ(read_file(victim), "precious\n");
    EXPECT_FALSE(fs::exists(dir.path() / "out.txt"));
}

TEST(SafeFileTest, ALinkPlantedAtTheFinalNameIsReplacedAndItsTargetKept) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    write_text(victim, "precious\n");
    fs::create_symlink(victim, dir.path() / "out.txt");
    SafeFile file((dir.path() / "out.txt").string());
    file.write("written\n");
    file.commit();
    EXPECT_EQ(read_file(victim), "precious\n");
    // is_symlink looks at the name itself, while read_file would follow a link. Both checks are
    // needed to show that a regular file now stands at the final name.
    EXPECT_FALSE(fs::is_symlink(dir.path() / "out.txt"));
    EXPECT_EQ(read_file(dir.path() / "out.txt"), "written\n");
}

// What failed is named: the file, or the folder that takes no new file.
TEST(SafeFileTest, FailuresNameWhatFailedAndTheSystemsReason) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::string missing = (dir.path() / "missing").string();
    const std::string folder = (dir.path() / "folder").string();
    // The first two paths fail in their parent folder, so the message names the folder; the third
    // fails because the target itself is a directory, so it names the target.
    struct Case {
        std::string path;
        std::string message;
    } const cases[] = {
        {missing + "/out.txt",
         "cannot create files in '" + missing + "': No such file or directory"},
        {"/proc/out.txt", "cannot create files in '/proc': No such file or directory"},
        {folder, "cannot write '" + folder + "': Is a directory"},
    };
    for (const Case& c : cases) {
        // Constructing the file is enough to fail: each of these paths must be refused before a
        // byte is written.
        EXPECT_EQ(error_of([&] { SafeFile file(c.path); }), c.message);
    }
}

TEST(SafeFileTest, ADeviceIsWrittenInPlaceAndItsErrorsReported) {
    // /dev/full can be opened like any device but answers every write with ENOSPC, which gives a
    // write error without filling a disk.
    SafeFile file("/dev/full");
    EXPECT_TRUE(file.direct());
    file.write("a line\n");
    // Only commit() is inside error_of, so the seven bytes written above must not throw yet; the
    // error has to surface here at the latest.
    const std::string message = error_of([&] { file.commit(); });
    EXPECT_EQ(message, "cannot write '/dev/full': No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(SafeFileTest, AFifoIsWrittenThroughNotReplaced) {
    TempDir dir;
    const fs::path fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening one end of a FIFO blocks until the other end is opened, so the reader needs a thread
    // of its own.
    std::thread reader([&] { received = read_file(fifo); });
    {
        SafeFile file(fifo.string());
        file.write("through the pipe\n");
        file.commit();
    }
    // read_file returns only at end of file, once the writing end is closed. The scope above ends
    // the SafeFile first, otherwise this join could wait for ever. The join also makes `received`
    // ready to read.
    reader.join();
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"pipe"});
}

TEST(SafeFileTest, PublishingAsNewNeverReplacesAndLeavesTheFileForAnotherName) {
    TempDir dir;
    write_text(dir.path() / "shot-1.png", "someone else's\n");
    SafeFile file((dir.path() / "shot-1.png").string());
    file.write("mine\n");
    // A taken name gives false, not an exception, and must keep the written bytes, since the next
    // line publishes the same file under a free name.
    EXPECT_FALSE(file.publish_as_new((dir.path() / "shot-1.png").string()));
    EXPECT_TRUE(file.publish_as_new((dir.path() / "shot-2.png").string()));
    EXPECT_EQ(read_file(dir.path() / "shot-1.png"), "someone else's\n");
    EXPECT_EQ(read_file(dir.path() / "shot-2.png"), "mine\n");
    // The listing is taken while `file` is still alive, so the temporary name must be gone once
    // publishing succeeds, not only after destruction.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"shot-1.png", "shot-2.png"}));
}

TEST(SafeFileTest, WritersSharingOneNameEachPutAWholeFileInPlace) {
    TempDir dir;
    const fs::path target = dir.path() / "shared.txt";
    std::vector<std::thread> writers;
    // Sized before the threads start, and each thread appends only to its own string, so no lock
    // is needed.
    std::vector<std::string> errors(4);
    for (int w = 0; w < 4; ++w) {
        // `w` is captured by value because the loop changes it while the threads run.
        writers.emplace_back([&, w] {
            for (int round = 0; round < 50; ++round) {
                errors[w] += error_of([&] {
                    SafeFile file(target.string());
                    file.write(std::string(20000, static_cast<char>('a' + w)));
                    file.commit();
                });
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    for (const std::string& error : errors)
        EXPECT_EQ(error, "");
    const std::string text = read_file(target);
    ASSERT_EQ(text.size(), 20000u);
    // Each writer fills its file with one letter, so 20000 copies of the first character prove
    // that the text came from a single writer. A mixture such as "aaab" would differ.
    EXPECT_EQ(text, std::string(20000, text[0]));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"shared.txt"});
}

TEST(SafeFileTest, AFullFilesystemIsReportedAndLeavesTheOldFileAlone) {
    TempDir dir;
    const fs::path mount_point = dir.path() / "small";
    fs::create_directory(mount_point);
    // The mount is tried only as root, and the test is also skipped when root may not mount, as in
    // some containers.
    if (geteuid() != 0 || mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const fs::path target = mount_point / "big.bin";
    write_text(target, "old\n");
    const std::string message = error_of([&] {
        SafeFile file(target.string());
        // 64 writes of 4096 bytes make 262144, four times the 65536 the filesystem holds. The
        // error may come from a write or from the commit, and error_of covers both.
        for (int i = 0; i < 64; ++i)
            file.write(std::string(4096, 'z'));
        file.commit();
    });
    // The results are collected before unmounting, because the files vanish with the tmpfs. The
    // unmount comes before the checks and the end of the test, since a mount point in use cannot
    // be removed.
    const std::vector<std::string> left = names_in(mount_point);
    const std::string kept = read_file(target);
    umount(mount_point.c_str());
    EXPECT_EQ(message, "cannot write '" + target.string() + "': No space left on device");
    EXPECT_EQ(kept, "old\n");
    EXPECT_EQ(left, std::vector<std::string>{"big.bin"});
}

TEST(SafeFileTest, ASignalHandlerCanRemoveTheOpenTemporaries) {
    TempDir dir;
    SafeFile file((dir.path() / "out.txt").string());
    file.write("partial");
    file.flush();
    // Without a temporary on disk, the empty folder below would prove nothing.
    ASSERT_TRUE(fs::exists(file.temporary_path()));
    // Called directly here, not from a handler. `file` is still open, so its destructor later runs
    // with the temporary already gone.
    remove_open_temporaries();
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace retrace
