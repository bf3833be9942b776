// The screenshot folder: user-dirs.dirs lines as the desktop reads them, and the fallbacks.
#include "host/shots/screenshot_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.hpp"

namespace retrace {
namespace {

TEST(ScreenshotFolderTest, UserDirsLinesAreReadAsTheDesktopReadsThem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last valid line wins, and an invalid one, such as a relative path, does not undo an
    // earlier valid one. $HOME counts only when a slash or the closing quote follows, so
    // "$HOMEsick" is refused. The second case also shows that the last line needs no newline.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR = \"$HOME/Bilder/\"",
         "/home/u/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/u"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/u/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u/b"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"relative\"\n", "/home/u/a"},
        {"# XDG_PICTURES_DIR=\"$HOME/commented\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEsick\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
        {"XDG_PICTURES_DIRECTORY=\"$HOME/other\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Paths compare by their parts, and a trailing slash adds an empty part, so
        // "/home/u/Bilder/" would not equal the expected path.
        EXPECT_EQ(pictures_dir_from_user_dirs(c.text, "/home/u"), std::filesystem::path(c.expected))
            << c.text;
    }
    // Expanding an empty home would turn the line into "/Pictures" at the root, so the result must
    // be empty instead.
    EXPECT_EQ(pictures_dir_from_user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""),
              std::filesystem::path())
        << "no home to expand";
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own. The home exists only as a path until write_user_dirs creates it.
class ScreenshotFolderFileTest : public ::testing::Test {
  protected:
    // Writing again to the same folder replaces the whole file, which lets one test step through
    // several contents.
    void write_user_dirs(const std::filesystem::path& config, const std::string& text) {
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }
    std::string home() const { return (dir_.path() / "home").string(); }
    std::filesystem::path root() const { return dir_.path(); }

  private:
    testing::TempDir dir_;
};

TEST_F(ScreenshotFolderFileTest, PicturesFolderComesFromTheConfigHomeElseTheHome) {
    const std::filesystem::path home_path = home();
    EXPECT_EQ(screenshot_directory(std::nullopt, {home(), ""}), home_path / "retrace")
        << "no user-dirs.dirs";

    write_user_dirs(home_path / ".config", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    EXPECT_EQ(screenshot_directory(std::nullopt, {home(), ""}), home_path / "Pictures" / "retrace");
    EXPECT_EQ(screenshot_directory(std::nullopt, {home(), "relative/config"}),
              home_path / "Pictures" / "retrace")
        << "a relative XDG_CONFIG_HOME is ignored";

    const auto config = root() / "elsewhere";
    write_user_dirs(config, "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
    // Both folders now hold a user-dirs.dirs, and the absolute config home wins: Images, not
    // Pictures.
    EXPECT_EQ(screenshot_directory(std::nullopt, {home(), config.string()}),
              home_path / "Images" / "retrace");
    write_user_dirs(config, "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    // The file in ~/.config still names Pictures, yet it is not consulted: the config home is
    // chosen first, and only its file is read.
    EXPECT_EQ(screenshot_directory(std::nullopt, {home(), config.string()}), home_path / "retrace")
        << "a file without the line falls back to the home";

    write_user_dirs(config, "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    EXPECT_EQ(screenshot_directory(std::nullopt, {"", config.string()}),
              std::filesystem::path("/srv/photos/retrace"))
        << "an absolute folder needs no home";
    // An empty path means that no folder could be found, so callers have to test for it before
    // building a file name.
    EXPECT_EQ(screenshot_directory(std::nullopt, {"", ""}), std::filesystem::path())
        << "nowhere to go";
}

TEST_F(ScreenshotFolderFileTest, ShotDirectoryWinsOverEverything) {
    write_user_dirs(std::filesystem::path(home()) / ".config",
                    "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    // The given directory is used as it stands: it may be relative, and no "retrace" is appended,
    // unlike the folders found through the home or the config.
    EXPECT_EQ(screenshot_directory(std::string("shots"), {home(), ""}),
              std::filesystem::path("shots"));
    EXPECT_EQ(screenshot_directory(std::string("shots"), {"", ""}), std::filesystem::path("shots"));
}

}  // namespace
}  // namespace retrace
