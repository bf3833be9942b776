// --help ends with the study keys, every key of the one list, within 80 columns.
#include "host/study/study_keys_help.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/study/study_keys.hpp"
#include "run_retrace.hpp"

namespace retrace {
namespace {

// Holds the help text, the README's table and the program's own output to the one list,
// kStudyKeys. The first test searches the text for each entry's key and description and measures
// its lines. The other two compare whole strings, so a changed list fails here until the README's
// block is replaced too.
TEST(StudyKeysHelpTest, EveryStudyKeyIsListedWithWhatItDoesOnLinesThatFit) {
    const std::string help = study_keys_help();
    for (const StudyKey& key : kStudyKeys) {
        EXPECT_NE(help.find(key.key), std::string::npos) << key.key;
        EXPECT_NE(help.find(key.does), std::string::npos) << key.does;
    }
    EXPECT_NE(help.find("  . or Right"), std::string::npos) << "keys doing the same share a line";
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

// The README's table is the one list's: the block between its markers is what the list makes.
TEST(StudyKeysHelpTest, TheReadmesTableIsMadeFromTheList) {
    std::ifstream file(std::string(RETRACE_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file) << "README.md";
    const std::string readme{std::istreambuf_iterator<char>(file), {}};
    const std::string begin = "<!-- study keys: made from kStudyKeys -->\n";
    const std::string end = "<!-- end of study keys -->";
    const size_t from = readme.find(begin);
    const size_t to = readme.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The begin marker takes its line break with it, so the slice starts at the table's first
    // character; everything up to the end marker counts in the comparison, line breaks too.
    const std::string table = readme.substr(from + begin.size(), to - from - begin.size());
    EXPECT_EQ(table, study_keys_table()) << "put this between the README's markers:\n"
                                         << study_keys_table();
    EXPECT_NE(table.find("| F1 or `?` or `H` | "), std::string::npos) << "one row a group";
}

TEST(StudyKeysHelpTest, TheProgramsHelpEndsWithThem) {
    const testing::ProcessResult run = testing::run_process(RETRACE_BINARY, {"--help"});
    EXPECT_EQ(run.exit_code, 0);
    const std::string keys = study_keys_help();
    // With output shorter than the keys the subtraction below would wrap round and substr would
    // throw.
    ASSERT_GE(run.out.size(), keys.size());
    EXPECT_EQ(run.out.substr(run.out.size() - keys.size()), keys);
}

}  // namespace
}  // namespace retrace
