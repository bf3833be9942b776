// The remembered window: where it is kept, its text both ways, and broken or foreign files.
#include "host/desktop/window_state.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/temp_dir.hpp"

namespace retrace {
namespace {

using testing::TempDir;

// Checks how a window's size and fullscreen flag are remembered, from the choice of path, through
// the text form, to saving and loading real files. The path and text tests work on strings alone,
// while the file tests write inside a TempDir and inspect what lands there. The parser hands a
// refusal back as a reason, but load and save report trouble as one line on stderr, so the failure
// tests capture stderr around the call. A missing file is the exception and must stay silent.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call reads it. Binary mode keeps line breaks as given.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An unset, empty or relative state home falls back to the home folder. With no absolute home
// either, the result is an empty path.
TEST(WindowStatePath, StateHomeFirstThenHomeAndNeverARelativePath) {
    EXPECT_EQ(window_state_path("/x/state", "/home/u"), "/x/state/retrace/window");
    EXPECT_EQ(window_state_path(nullptr, "/home/u"), "/home/u/.local/state/retrace/window");
    EXPECT_EQ(window_state_path("", "/home/u"), "/home/u/.local/state/retrace/window");
    EXPECT_EQ(window_state_path("relative", "/home/u"), "/home/u/.local/state/retrace/window");
    EXPECT_EQ(window_state_path(nullptr, nullptr), "");
    EXPECT_EQ(window_state_path("relative", "also-relative"), "");
}

TEST(WindowStateText, ReadsBackWhatItWrites) {
    for (const WindowState state : {WindowState{320, 240, false}, WindowState{1280, 960, true},
                                    WindowState{16384, 16384, false}}) {
        std::string why;
        const auto back = parse_window_state(window_state_text(state), why);
        // A refusal must stop the test here, since reading through an empty optional below would
        // be undefined.
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->width, state.width);
        EXPECT_EQ(back->height, state.height);
        EXPECT_EQ(back->fullscreen, state.fullscreen);
    }
    // The loop above would still pass if writer and parser changed together, so the exact text is
    // pinned as well.
    EXPECT_EQ(window_state_text({1280, 960, true}),
              "retrace window 1\nsize 1280x960\nfullscreen yes\n");
}

TEST(WindowStateText, RefusesBrokenAndForeignText) {
    struct Case {
        const char* text;
        const char* why;
    };
    // 100x100 and 640x99999 are well formed but out of range, so they fail as "not a size" just
    // like a malformed line. A second size line is refused rather than replacing the first.
    const Case cases[] = {
        {"", "it is empty"},
        {"[Window]\nwidth=3\n", "it is not retrace's"},
        {"retrace window 2\nsize 640x480\nfullscreen no\n", "it is not retrace's"},
        {"retrace window 1\nsize 640x480\n", "lacks a size or fullscreen line"},
        {"retrace window 1\nsize 640x480\nfullscreen no", "does not end in a line break"},
        {"retrace window 1\nsize 640 480\nfullscreen no\n", "line 2 is not a size"},
        {"retrace window 1\nsize 100x100\nfullscreen no\n", "line 2 is not a size"},
        {"retrace window 1\nsize 640x99999\nfullscreen no\n", "line 2 is not a size"},
        {"retrace window 1\nsize -640x480\nfullscreen no\n", "line 2 is not a size"},
        {"retrace window 1\nsize 640x480x\nfullscreen no\n", "line 2 is not a size"},
        {"retrace window 1\nsize 640x480\nfullscreen maybe\n", "line 3 is not 'fullscreen yes'"},
        {"retrace window 1\nsize 640x480\nsize 640x480\nfullscreen no\n",
         "line 3 is not understood"},
        {"retrace window 1\nsize 640x480\nfullscreen no\ncolour red\n", "line 4 is not understood"},
        {"retrace window 1\r\nsize 640x480\r\nfullscreen no\r\n", "it is not retrace's"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_window_state(c.text, why)) << c.text;
        // Looks for a fragment, so the wording around it may change without breaking the test.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
    }
}

TEST(WindowStateFile, SavedIntoNewPrivateFoldersAndLoadedBack) {
    const TempDir dir;
    // Neither folder exists yet, so the save has to make both.
    const auto path = dir.path() / "state" / "retrace" / "window";
    save_window_state(path, {960, 720, true});
    EXPECT_EQ(read_text(path), "retrace window 1\nsize 960x720\nfullscreen yes\n");
    struct stat info {};
    ASSERT_EQ(stat(path.parent_path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may do everything,
    // group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto loaded = load_window_state(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 960);
    EXPECT_TRUE(loaded->fullscreen);
    // Saving again replaces the file whole and leaves no temporary beside it.
    save_window_state(path, {640, 480, false});
    EXPECT_EQ(read_text(path), "retrace window 1\nsize 640x480\nfullscreen no\n");
    // The empty braces make the end iterator, so this counts the folder's entries. One means the
    // window file is alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(WindowStateFile, MissingIsSilentBrokenOrForeignIsOneLine) {
    const TempDir dir;
    const auto path = dir.path() / "window";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_window_state(path));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A text cut off mid-size, binary bytes with line breaks of their own, and a file far longer
    // than a real one.
    for (const std::string& text : {std::string("retrace window 1\nsize 12x"),
                                    std::string("\x89PNG\r\n\x1a\n"), std::string(100000, 'x')}) {
        write_text(path, text);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(load_window_state(path));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(said.starts_with("retrace: ignoring the remembered window '" + path.string()))
            << said;
        // The closing line break is the one counted, so a reason that spilled onto a second line
        // would fail.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }

    std::filesystem::remove(path);
    // A folder now takes the file's name; the file had to be removed first for it to be made.
    std::filesystem::create_directory(path);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_window_state(path));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not a regular file"),
              std::string::npos);
}

TEST(WindowStateFile, AFolderThatCannotBeMadeIsOneLineAndNoFile) {
    const TempDir dir;
    // A regular file named "state" blocks making any folder below it.
    write_text(dir.path() / "state", "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    save_window_state(dir.path() / "state" / "retrace" / "window", {640, 480, false});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("retrace: cannot remember the window: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The failed save must not have replaced or emptied the file in its way.
    EXPECT_EQ(read_text(dir.path() / "state"), "a file where the folder should be");
}

}  // namespace
}  // namespace retrace
