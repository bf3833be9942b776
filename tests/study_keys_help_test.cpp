// --help ends with the study keys, every key of the one list, within 80 columns.
#include "host/study/study_keys_help.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/study/study_keys.hpp"
#include "run_retrace.hpp"

namespace retrace {
namespace {

// Checks the help text against the kStudyKeys table, for content and line width, then runs the
// real binary to see that its --help output ends with that same text.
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

TEST(StudyKeysHelpTest, TheProgramsHelpEndsWithThem) {
    const testing::ProcessResult run = testing::run_process(RETRACE_BINARY, {"--help"});
    EXPECT_EQ(run.exit_code, 0);
    const std::string keys = study_keys_help();
    // Must stop the test on failure: with shorter output the unsigned subtraction below would wrap
    // round to a huge offset and substr would throw.
    ASSERT_GE(run.out.size(), keys.size());
    // Compares the tail only, so the program's own options above it can change freely.
    EXPECT_EQ(run.out.substr(run.out.size() - keys.size()), keys);
}

}  // namespace
}  // namespace retrace
