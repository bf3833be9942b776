// Random command lines, many of them wrong in the ways users' scripts are: every one ends with
// 0, 1 or 2, one printable line per message, no sanitizer report and no temporary left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run_retrace.hpp"
#include "shell_run.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;
using testing::hidden_names;
using testing::TempDir;

// Builds random command lines from a fixed table of options and values, runs the program with each
// in a prepared folder, and checks how it ended. The seed is the test's parameter, so a seed gives
// the same lines on each run of the test. The lines of one seed share one folder, so what one run
// writes can be there for the next. The first line that fails ends its seed.
constexpr int kLinesPerSeed = 50;

// One option with the values it may be given, good and bad alike.
struct Choice {
    const char* option;
    std::vector<std::string> values;  // empty for a flag
};

// Names that clash with one another, with the keys read, with standard output or with a shot;
// devices, folders, missing folders, names at and past the system's limit, control characters.
std::vector<Choice> choices() {
    // 251 + 4 = 255 bytes, the longest single file name common Linux file systems take; the next
    // name is one byte past it.
    const std::string longest = std::string(251, 'n') + ".crc";
    const std::string too_long = std::string(256, 'n');
    return {
        {"--time", {"10:00:00.00", "23:59:59.99", "24:00:00.00", "1:2", "\x1b[2J"}},
        {"--shot", {"1", "0-3", "all", "2,4", "x", "5-2", "9999999999"}},
        {"--shot-dir", {".", "sub", "missing", "k.txt", std::string(300, 'd'), "/proc"}},
        {"--frame-crc",
         {"c.crc", "X.mkv", "k.txt", "sub", "sub/c.crc", "frame-00001.png", "/dev/stdout",
          "/dev/fd/1", "/dev/full", "/dev/null", "missing/c.crc", longest, too_long, "a\nb"}},
        {"--record", {"X.mkv", "v.mp4", "c.crc", "sub/v.mkv", "sub", "a\x1b.mkv", "missing/v.mkv"}},
        {"--record-size", {"16x16", "32x24", "17x16", "0x0", "16"}},
        {"--keys",
         {"k.txt", "bad.txt", "sub", "/dev/zero", "/dev/null", "/dev/stdin", "missing", "sock",
          "X.mkv"}},
        {"--from", {"1", "3", "fire", "0", "x"}},
        {"--to", {"2", "20", "opening", "99999"}},
        {"--stats", {}},
        {"--scale", {"2"}},
        {"--bogus\x1b[31m", {}},
    };
}

// The draws come from the generator in a fixed order, so adding a draw or changing the table
// changes the lines a seed gives. Options are drawn with replacement: one line can hold the same
// option twice.
std::vector<std::string> random_line(std::mt19937& random, const std::vector<Choice>& all) {
    // Always short: Escape within the first 40 frames, unless a bad value stops the parse.
    std::vector<std::string> line = {"--headless", "--key", std::to_string(random() % 41) + ":01"};
    const size_t count = 1 + random() % 4;
    for (size_t i = 0; i < count; ++i) {
        const Choice& choice = all[random() % all.size()];
        line.emplace_back(choice.option);
        // A flag has no values, and without this test the modulo would divide by zero.
        if (!choice.values.empty()) line.push_back(choice.values[random() % choice.values.size()]);
    }
    return line;
}

std::string shown(const std::vector<std::string>& line) {
    std::string text;
    for (const std::string& argument : line)
        text += " " + argument;
    return text;
}

void expect_clean_end(const testing::ProcessResult& result, const std::string& line) {
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1 || result.exit_code == 2)
        << result.exit_code << " for" << line << "\n"
        << result.err;
    // AddressSanitizer ends a process with 1 by default, which the check above accepts, so its
    // report must be looked for in the text. UndefinedBehaviorSanitizer's lines say "runtime
    // error" instead.
    EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << line << "\n" << result.err;
    EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << line << "\n" << result.err;
    const bool printable = std::all_of(result.err.begin(), result.err.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fail the test against
        // 0x20; as an unsigned byte it is 195 and passes.
        const auto byte = static_cast<unsigned char>(c);
        return c == '\n' || (byte >= 0x20 && byte != 0x7F);
    });
    EXPECT_TRUE(printable) << line << "\n" << result.err;
}

class CommandLineFuzzTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CommandLineFuzzTest, EveryLineEndsCleanly) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    std::ofstream(dir.path() / "k.txt") << "20:1E\n5:01\n";
    // The escape sequence on the second line must not reach standard error as it stands, even if a
    // message quotes that line.
    std::ofstream(dir.path() / "bad.txt") << "1:01\n\x1b]0;title\x07\n";
    std::ofstream(dir.path() / "frame-00001.png") << "old\n";
    // Binding leaves a socket file behind after Python ends, which gives the value "sock" of
    // --keys something to name.
    testing::run_script("python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('sock')\"",
                        dir.path());
    std::mt19937 random(GetParam());
    const std::vector<Choice> all = choices();
    for (int i = 0; i < kLinesPerSeed; ++i) {
        const std::vector<std::string> line = random_line(random, all);
        const auto result = testing::run_retrace(line, dir.path());
        expect_clean_end(result, shown(line));
        EXPECT_TRUE(hidden_names(dir.path()).empty()) << shown(line);
        // Values such as sub/v.mkv put output in this folder, so a temporary could be left here
        // too.
        EXPECT_TRUE(hidden_names(dir.path() / "sub").empty()) << shown(line);
        // EXPECT failures do not stop the loop; going on in the same folder could report one
        // leftover again for each later line.
        if (::testing::Test::HasFailure()) return;
    }
}

// The end of the range is exclusive: seeds 1 to 12, at 50 lines each, make at most 600 runs.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, CommandLineFuzzTest,
                         ::testing::Range(uint32_t{1}, uint32_t{13}));

}  // namespace
}  // namespace retrace
