// The command line: what each option sets, what it refuses and the help made from the same list.
#include "host/core/options.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace retrace {
namespace {

OptionsResult parse(std::initializer_list<std::string> arguments) {
    return parse_options(std::vector<std::string>(arguments));
}

TEST(OptionsTest, EachMistakeIsNamedInOneLineOfOurOwn) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (see --help)"},
        {{"stray"}, "unknown option 'stray' (see --help)"},
        {{"--headless", "--time"}, "--time needs a value"},
        {{"--time", "25:00:00.00"}, "--time wants HH:MM:SS.hh, not '25:00:00.00'"},
        {{"--time=9:00:00.00"}, "--time wants HH:MM:SS.hh, not '9:00:00.00'"},
        {{"--key", "12"}, "--key wants FRAME:CODE such as 120:01, not '12'"},
        {{"--stats=yes"}, "--stats takes no value"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--scale", "17"}, "--scale wants a whole number from 1 to 16, not '17'"},
        {{"--refresh", "fast"}, "--refresh wants vga or display, not 'fast'"},
        {{"--start-at", "intro"}, "--start-at wants a scene name (see --help), not 'intro'"},
        {{"--headless", "--start-at", "fire"},
         "--scale, --fullscreen, --start-at, --frame-times, --keys-out and --study are for the "
         "window, not --headless"},
        {{"--headless", "--study"},
         "--scale, --fullscreen, --start-at, --frame-times, --keys-out and --study are for the "
         "window, not --headless"},
        {{"--keys-out", ""}, "--keys-out needs a file name"},
        {{"--study=yes"}, "--study takes no value"},
        // The first mistake on the line is the one named.
        {{"--key", "x", "--time", "x"}, "--key wants FRAME:CODE such as 120:01, not 'x'"},
        {{"--time", "x", "--key", "x"}, "--time wants HH:MM:SS.hh, not 'x'"},
    };
    for (const Case& c : cases) {
        const OptionsResult result = parse_options(c.arguments);
        EXPECT_EQ(result.error, c.error) << c.arguments.front();
    }
}

TEST(OptionsTest, ValuesAndFlagsLandWhereTheRunReadsThem) {
    const OptionsResult result =
        parse({"--headless", "--time=09:05:30.25", "--key", "70:01", "--key", "3:1e", "--shot",
               "1,300-310", "--shot-dir", "out", "--stats", "--record", "run.mkv", "--record-size",
               "640x480"});
    ASSERT_EQ(result.error, "");
    const Options& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.stats);
    ASSERT_TRUE(o.time);
    EXPECT_EQ(o.time->hour, 9);
    EXPECT_EQ(o.time->hundredths, 25);
    ASSERT_EQ(o.keys.events().size(), 2u);
    EXPECT_EQ(o.keys.events()[0].frame, 3u);
    EXPECT_EQ(o.keys.events()[0].scan_code, 0x1E);
    EXPECT_EQ(o.keys.events()[1].frame, 70u);
    EXPECT_TRUE(o.shots.contains(305));
    EXPECT_FALSE(o.shots.contains(2));
    EXPECT_EQ(o.shot_dir, "out");
    EXPECT_EQ(o.record_file, "run.mkv");
    EXPECT_EQ(o.record_width, 640);
    EXPECT_EQ(o.record_height, 480);

    const OptionsResult window = parse({"--scale", "3", "--fullscreen", "--start-at", "fire",
                                        "--refresh", "display", "--exit-at-end"});
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.options.scale, 3);
    EXPECT_TRUE(window.options.fullscreen);
    EXPECT_EQ(window.options.start_at, "fire");
    EXPECT_EQ(window.options.refresh, RefreshPacing::kDisplay);
    EXPECT_TRUE(window.options.exit_at_end);
    EXPECT_FALSE(window.options.headless);
}

// --version alone is answered without the parser; with anything else it is checked as before.
TEST(OptionsTest, VersionIsAnsweredAloneAndCheckedInCompany) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        bool headless;
    };
    const Case cases[] = {
        {{"--version"}, "", false},
        {{"--headless", "--version"}, "", true},
        {{"--version", "--headless"}, "", true},
        {{"--version", "--version"}, "--version is given twice", false},
        {{"--version=1"}, "--version takes no value", false},
        {{"--version", "--bogus"}, "unknown option '--bogus' (see --help)", false},
        {{"--version", "--frame-crc", "x"}, "--frame-crc is for --headless runs", false},
    };
    for (const Case& c : cases) {
        const OptionsResult result = parse_options(c.arguments);
        EXPECT_EQ(result.error, c.error) << c.arguments.back();
        if (!c.error.empty()) continue;
        EXPECT_TRUE(result.options.version) << c.arguments.back();
        EXPECT_EQ(result.options.headless, c.headless) << c.arguments.back();
        EXPECT_FALSE(result.options.help) << c.arguments.back();
    }
}

TEST(OptionsTest, HelpHasAUsageLineAndAnIndentedLineForEveryOption) {
    const std::string help = usage_text();
    EXPECT_NE(help.find("Usage: retrace [OPTIONS]\n"), std::string::npos) << help;
    std::istringstream lines(help);
    std::string line;
    std::vector<std::string> options;
    while (std::getline(lines, line)) {
        if (line.rfind("  -", 0) == 0) options.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    const std::vector<std::string> expected = {
        "--headless",    "--time",        "--key",        "--keys",        "--shot",
        "--shot-dir",    "--stats",       "--record",     "--record-size", "--from",
        "--to",          "--scale",       "--fullscreen", "--start-at",    "--refresh",
        "--exit-at-end", "--frame-times", "--frame-crc",  "--keys-out",    "--study",
        "-h,--help",     "--version"};
    EXPECT_EQ(options, expected);
    EXPECT_NE(help.find("opening title_1 title_2"), std::string::npos) << "the scene names";
}

}  // namespace
}  // namespace retrace
