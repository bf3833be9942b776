// The Node build against the native program: the same frames, statistics and option errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_retrace.hpp"
#include "tests/temp_dir.hpp"

namespace retrace::testing {
namespace {

// Runs the Node build and the native program with the same arguments and demands the same exit
// code and the same words, with the native program as the reference. Only the native runs get
// --headless. Full runs are also compared by the CRC lists both write, and refused ones must leave
// no output and no changed input behind. The native exit code is checked against a fixed value as
// well, so the two cannot pass by failing alike.
ProcessResult run_node_build(const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory = ".") {
    // The script comes first because node takes options before it as its own and hands over only
    // what follows.
    std::vector<std::string> all{RETRACE_NODE_JS};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_process("node", all, directory);
}

// Counts line ends, so a last line without one is not counted; a message must end its line to
// count as one.
size_t line_count(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(NodeBuild, EqualsTheNativeRunFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    // A key is given as frame:code in hex. 01 is the press of Escape and 81 its release, so the
    // last case holds the key from frame 1500 to 1503, while the second never lets go.
    const Case cases[] = {
        {"no keys", {}},
        {"Escape held from the start", {"--key", "0:01"}},
        {"Escape tapped in the wobble", {"--key", "1500:01", "--key", "1503:81"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Both runs get the same time of day; otherwise each would read the clock for itself and
        // their frames could differ.
        std::vector<std::string> common{"--time", "07:30:15.42", "--stats"};
        common.insert(common.end(), c.keys.begin(), c.keys.end());
        std::vector<std::string> native{"--headless", "--frame-crc",
                                        (dir.path() / "native.crc").string()};
        native.insert(native.end(), common.begin(), common.end());
        const ProcessResult expected = run_retrace(native);
        std::vector<std::string> node{"--frame-crc", (dir.path() / "node.crc").string()};
        node.insert(node.end(), common.begin(), common.end());
        const ProcessResult got = run_node_build(node);
        // Stops here if the reference itself failed, since the frame count below is read from its
        // stderr.
        ASSERT_EQ(expected.exit_code, 0) << expected.err;
        EXPECT_EQ(got.exit_code, expected.exit_code) << got.err;
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.err, expected.err);
        unsigned frames = 0;
        ASSERT_EQ(std::sscanf(expected.err.c_str(), "frames=%u", &frames), 1);
        const std::string native_crcs = read_file(dir.path() / "native.crc");
        // A run reporting 500 frames must list 501 CRCs. This also keeps two empty or shortened
        // lists from passing as equal.
        EXPECT_EQ(line_count(native_crcs), frames + 1u) << "frame 0 and every frame of the run";
        // The lists are compared as whole texts, so a single differing frame fails the case.
        EXPECT_EQ(read_file(dir.path() / "node.crc"), native_crcs);
    }
}

// The Node program reads its part of the native program's option list: a value either refuses
// is refused by both in the same words, and what only the native program has is named.
TEST(NodeBuild, RefusesWhatTheNativeProgramRefusesInItsWordsBeforeAnyFrame) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        // Set only for options the native program has and the Node build lacks, where there is no
        // native refusal to compare with. Null means the native program's own message is the
        // expected one.
        const char* message;
    };
    TempDir dir;
    const std::string missing = (dir.path() / "no-such-dir").string();
    // Code 2 stands for a command line that is refused, and 1 for a valid one whose output file
    // cannot be created, as its folder is missing.
    const Case cases[] = {
        {{"--shot", "1"}, 2, "retrace: '--shot' is not an option of the Node build (see --help)\n"},
        {{"--record", "out.mp4"},
         2,
         "retrace: '--record' is not an option of the Node build (see --help)\n"},
        {{"--frame-crc"}, 2, nullptr},
        {{"--time", "25:00:00.00"}, 2, nullptr},
        {{"--key", "99999:01"}, 2, nullptr},
        {{"--key", "12"}, 2, nullptr},
        {{"--time", "10:00:00.00", "--time=11:00:00.00"}, 2, nullptr},
        {{"--stats=yes"}, 2, nullptr},
        {{"--keys", missing}, 2, nullptr},
        {{"--bogus"}, 2, nullptr},
        {{"--frame-crc", missing + "/out.crc"}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Runs inside `dir`, so any file a refused run created under a relative name would show in
        // the count at the end.
        const ProcessResult result = run_node_build(c.arguments, dir.path());
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(line_count(result.err), 1u) << result.err;
        EXPECT_EQ(result.out, "");
        if (c.message) {
            EXPECT_EQ(result.err, c.message);
            continue;
        }
        std::vector<std::string> native{"--headless"};
        native.insert(native.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult expected = run_retrace(native, dir.path());
        EXPECT_EQ(expected.exit_code, c.exit_code) << expected.err;
        EXPECT_EQ(result.err, expected.err);
    }
    // Checked once after all cases, so it covers both programs.
    EXPECT_EQ(dir.entries(), 0u);
}

// The CRC list once overwrote the keys file the run read; what is no timeline ran as none.
TEST(NodeBuild, RefusesTheKeysFileAsAnOutputAndWhatIsNoTimelineAsTheNativeProgramDoes) {
    // The second case spells the same file differently, so comparing the two names as text would
    // miss it. The last two exist but are not regular files: a folder and a device.
    const std::vector<std::vector<std::string>> cases = {
        {"--keys", "k.txt", "--frame-crc", "k.txt"},
        {"--keys", "k.txt", "--frame-crc", "./k.txt"},
        {"--keys", "sub"},
        {"--keys", "/dev/null"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        // A fresh folder and keys file for each case, so damage done by one cannot reach the next.
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "sub");
        std::ofstream(dir.path() / "k.txt") << "9:01\n";
        const ProcessResult result = run_node_build(arguments, dir.path());
        std::vector<std::string> native{"--headless"};
        native.insert(native.end(), arguments.begin(), arguments.end());
        const ProcessResult expected = run_retrace(native, dir.path());
        EXPECT_EQ(expected.exit_code, 2) << expected.err;
        EXPECT_EQ(result.exit_code, 2) << result.err;
        EXPECT_EQ(result.err, expected.err);
        // Read after both programs have run, so neither may have written to the keys file before
        // refusing.
        EXPECT_EQ(read_file(dir.path() / "k.txt"), "9:01\n");
    }
}

TEST(NodeBuild, HelpListsItsOwnOptionsWithin80Columns) {
    const ProcessResult result = run_node_build({"--help"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.rfind("Usage: node retrace-node.js [OPTIONS]\n", 0), 0u) << result.out;
    // The spaces on both sides make each match exact: "  --key " is not found in the line for
    // --keys.
    for (const char* option :
         {"  --time ", "  --key ", "  --keys ", "  --frame-crc ", "  --stats "})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    // No space follows the name here, so any option that merely begins with --shot would be caught
    // too.
    EXPECT_EQ(result.out.find("  --shot"), std::string::npos) << "not an option of the Node build";
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace retrace::testing
