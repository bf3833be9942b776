// The executable's command line: help, errors before any frame, and headless runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "host/core/option_list.hpp"
#include "run_retrace.hpp"
#include "unprivileged.hpp"

namespace retrace {
namespace {

using testing::run_retrace;
using testing::TempDir;

// Each option of the list heads a line of its own under its group's heading, as a whole word
// (--key is not found inside --keys), and no line is wider than a terminal's 80 columns.
TEST(CommandLineTest, HelpListsEveryOptionUnderItsHeadingWithin80Columns) {
    const auto result = run_retrace({"--help"});
    ASSERT_EQ(result.exit_code, 0);
    // Option name to the heading it was printed under; emplace refuses a name already there, which
    // is how a repeated option is noticed.
    std::map<std::string, std::string> heading_of;
    std::istringstream lines(result.out);
    std::string heading;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        // An unindented line that ends in a colon is taken as a heading and holds for the option
        // lines after it until the next one.
        if (!line.empty() && line.back() == ':' && line.front() != ' ') heading = line;
        // Only lines with two spaces and then a dash start an option; wrapped descriptions and
        // notes are passed over.
        if (line.rfind("  -", 0) != 0) continue;
        // The name runs from column 2 to the next space. When no space follows, find gives npos,
        // and the huge length makes substr take the rest of the line.
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        // The help line starts with its short form, while the list is searched by the long name.
        if (name == "-h,") name = "--help";
        EXPECT_TRUE(heading_of.emplace(name, heading).second) << name << " twice";
    }
    // A group without an entry here makes at() throw below, so a new group of native options needs
    // its heading added.
    const std::map<OptionGroup, std::string> headings = {
        {OptionGroup::kPlay, "Play:"},
        {OptionGroup::kOutputs, "Headless outputs:"},
        {OptionGroup::kStudy, "Study:"},
        {OptionGroup::kGeneral, "General:"}};
    size_t native = 0;
    for (const OptionDefinition& definition : option_list()) {
        const std::string name(definition.name);
        // The programs field is a set of bits. An option without the native bit must be absent
        // from this help, not merely under another heading.
        if (!(definition.programs & kNativeProgram)) {
            EXPECT_FALSE(heading_of.contains(name)) << name << " is not the program's";
            continue;
        }
        ++native;
        const auto found = heading_of.find(name);
        ASSERT_NE(found, heading_of.end()) << name;
        EXPECT_EQ(found->second, headings.at(definition.group)) << name;
    }
    // Each native option was found above, so equal counts mean that the help shows no option the
    // list lacks.
    EXPECT_EQ(heading_of.size(), native);
    // The notes after the options are whole sentences, each its own paragraph, which help2man
    // keeps apart in the man page; the table of study keys follows them.
    const size_t first_note = result.out.find("\n\nScenes: ") + 2;
    // The match starts at the newline before the table, so when a blank line comes before it, the
    // notes end with the newline of their own last line.
    const size_t study_keys = result.out.find("\nStudy keys (");
    ASSERT_NE(study_keys, std::string::npos);
    const std::string notes = result.out.substr(first_note, study_keys - first_note);
    for (size_t start = 0; start < notes.size();) {
        // The last note has no blank line after it, so its end is the closing newline. For
        // "A.\n\nB.\n", the first end is 2 and the next start 4; then the end is 6, the character
        // before it is the full stop, and start becomes 8, past the size of 7.
        const size_t end = std::min(notes.find("\n\n", start), notes.size() - 1);
        EXPECT_EQ(notes[end - 1], '.') << notes.substr(start, end - start);
        start = end + 2;
    }
}

TEST(CommandLineTest, BadOptionsGiveOneLineAndExitTwoWithNothingWritten) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--shot", "1,,3"},
        {"--headless", "--shot", "5-2"},
        {"--headless", "--shot", "x"},
        {"--headless", "--key", "12"},
        {"--headless", "--key", "12:1"},
        {"--headless", "--time", "25:00:00.00"},
        {"--headless", "--time"},
        {"--start-at", "nowhere"},
        {"--record-size", "100"},
        {"--headless", "--stats=yes"},
        {"--headless", "--record", "run.avi"},
        {"--headless", "--record", "run"},
        {"--frame-crc", "crc.txt"},
        {"--headless", "--stats", "--stats"},
        {"--headless", "--time", "10:00:00.00", "--time", "11:00:00.00"},
        {"--headless", "--record", "a.mkv", "--record", "b.mkv"},
        {"--headless", "--frame-crc", "a.txt", "--frame-crc=b.txt"},
        {"--help", "-h"},
        // Options that could change nothing in any run.
        {"--headless", "--shot", "5000"},
        {"--headless", "--shot", "4558,4559"},
        {"--headless", "--key", "99999:01"},
        {"--headless", "--record-size", "800x600"},
        {"--start-at", "Intro"},
    };
    for (const auto& arguments : cases) {
        // A new folder for each case, so that a file counted below can only come from that case.
        TempDir dir;
        const auto result = run_retrace(arguments, dir.path());
        EXPECT_EQ(result.exit_code, 2) << arguments.back();
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Searching backwards from position 0 can match only there, so this tests for a prefix.
        EXPECT_EQ(result.err.rfind("retrace: ", 0), 0u) << result.err;
        EXPECT_TRUE(result.out.empty()) << arguments.back();
        EXPECT_EQ(dir.entries(), 0u);
    }
}

// The command line itself is well formed here, so the exit code is 1, where the bad options above
// give 2.
TEST(CommandLineTest, UnwritableShotDirectoryIsAnEnvironmentError) {
    TempDir dir;
    const auto missing =
        run_retrace({"--headless", "--shot", "1", "--shot-dir", "missing"}, dir.path());
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("missing"), std::string::npos);
    EXPECT_TRUE(missing.out.empty()) << "no frame may run";
}

TEST(CommandLineTest, AFolderTheUserCannotWriteTakesNoFile) {
    TempDir dir;
    // Lets users other than the owner enter the folder; otherwise the run could fail here and
    // never get as far as "locked".
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::create_directory(dir.path() / "locked");
    // Mode 0555 allows listing and entering but not creating files. Root is not held back by these
    // bits, so the runs below must go without its privileges.
    chmod((dir.path() / "locked").c_str(), 0555);
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--key", "3:01", "--shot", "1", "--shot-dir", "locked"},
        {"--headless", "--key", "3:01", "--frame-crc", "locked/crc.txt"},
#ifdef RETRACE_HAS_RECORDER
        {"--headless", "--key", "3:01", "--record", "locked/run.mkv"},
#endif
    };
    for (const auto& arguments : cases) {
        const auto result = testing::run_retrace_unprivileged(arguments, dir.path());
        // An empty result means the run could not be made. The skip returns from the test, so the
        // result is not dereferenced below.
        if (!result) GTEST_SKIP() << testing::kNoSetpriv;
        EXPECT_EQ(result->exit_code, 1) << arguments.back() << ": " << result->err;
        EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 1) << result->err;
        EXPECT_NE(result->err.find("locked"), std::string::npos) << result->err;
        EXPECT_TRUE(result->out.empty()) << "no frame may run: " << result->out;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "locked")) << arguments.back();
    }
}

// "N.N.N" with at least one digit in each part.
bool is_dotted_version(const std::string& text) {
    // A dot counts only straight after a digit, so "1..2" is refused at its second dot. "1.2.3"
    // ends with three parts and a digit last; "1.2." has three parts but ends on the dot and
    // fails.
    int parts = 1;
    bool digit_before = false;
    for (const char c : text) {
        if (c == '.' && digit_before) {
            ++parts;
            digit_before = false;
        } else if (c >= '0' && c <= '9') {
            digit_before = true;
        } else {
            return false;
        }
    }
    return parts == 3 && digit_before;
}

TEST(CommandLineTest, VersionNamesTheProgramItsCopyrightAndLicence) {
    const auto result = run_retrace({"--version"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.err.empty());
    std::istringstream lines(result.out);
    std::string name, copyright, licence;
    std::getline(lines, name);
    std::getline(lines, copyright);
    std::getline(lines, licence);
    ASSERT_EQ(name.rfind("retrace ", 0), 0u) << name;
    // 8 is the length of "retrace ", which the assertion above has shown to be there, so substr
    // cannot throw.
    EXPECT_TRUE(is_dotted_version(name.substr(8))) << name;
    const std::string prefix = "Copyright (C) ";
    const std::string holder = " the retrace authors";
    // 14 + 4 + 20 = 38 characters, which leaves exactly four for the year. It has to be an ASSERT,
    // because substr below throws on a line shorter than the prefix.
    ASSERT_EQ(copyright.size(), prefix.size() + 4 + holder.size()) << copyright;
    EXPECT_EQ(copyright.rfind(prefix, 0), 0u) << copyright;
    const std::string year = copyright.substr(prefix.size(), 4);
    EXPECT_TRUE(std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << copyright;
    EXPECT_EQ(copyright.substr(prefix.size() + 4), holder) << copyright;
    EXPECT_EQ(licence.rfind("License MIT", 0), 0u) << licence;
}

TEST(CommandLineTest, EscapeFromTheStartPrintsBothMessagesAndStats) {
    const auto result = run_retrace({"--headless", "--stats", "--key", "0:01"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "The audience is inhaling...Exhale!");
    // With Escape due on frame 0, the first poll already ends the run, so one poll and no frame
    // are counted.
    EXPECT_EQ(result.err, "frames=0 polls=1 exit=0\n");
}

// Escape on frame 3 ends the run before frames 9 and 20 to 30: the shots taken stay, the
// ones missed are named, and the run does not pass for a success.
TEST(CommandLineTest, ShotsAreNamedByFrameNumberAndThoseNeverReachedFailTheRun) {
    TempDir dir;
    const auto result = run_retrace(
        {"--headless", "--key", "3:01", "--shot", "0,2-3,9", "--shot", "20-30", "--stats"},
        dir.path());
    EXPECT_EQ(result.exit_code, 1);
    // All that follows the first line must be this one message. It joins what was missed from both
    // --shot options: 9 from the first and 20-30 from the second.
    EXPECT_EQ(result.err.substr(result.err.find('\n') + 1),
              "retrace: the run ended on frame 3, so no shot of 9,20-30 was taken\n")
        << "after the statistics of the run";
    EXPECT_EQ(result.err.rfind("frames=3 ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "The audience is inhaling...Exhale!");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-00000.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-00002.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-00003.png"));
    // Frames 0, 2 and 3 make the three files; frame 1 was not asked for.
    EXPECT_EQ(dir.entries(), 3u) << "frame 9 never came";

    TempDir whole;
    // The same early Escape as above, but "all" names no frame that could be missed, so the run
    // succeeds.
    const auto all = run_retrace({"--headless", "--key", "3:01", "--shot", "all"}, whole.path());
    EXPECT_EQ(all.exit_code, 0) << "all means every frame of the run, however long";
    // Frames 0 to 3, the frame of the Escape included.
    EXPECT_EQ(whole.entries(), 4u);
}

}  // namespace
}  // namespace retrace
