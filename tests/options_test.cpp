// The command line: what each option sets, what it refuses and the help made from the same list.
#include "host/core/options.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/scene_table.hpp"
#include "host/core/scene_names.hpp"

namespace retrace {
namespace {

// The braces of a call become the vector that parse_options takes. The program argument is left at
// its default, so tests of another program call parse_options or parse_page_parameters themselves.
OptionsResult parse(std::initializer_list<std::string> arguments) {
    return parse_options(std::vector<std::string>(arguments));
}

// Each row is one command line and the exact text it must produce, so rewording a message or
// adding a scene name means changing the row here too.
TEST(OptionsTest, EachMistakeIsNamedInOneLineOfOurOwn) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Values are tried on both sides of their rules: hour 25 is out of range, while 9:00:00.00 is
    // a possible time refused for its missing leading zero, and scale 17 is one past the limit. A
    // value may follow its option as the next argument or after an equals sign, and both spellings
    // lead to the same message. The last two rows hold the same two mistakes in opposite order, so
    // the error has to follow the order of the line.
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
        {{"--start-at", "intro"},
         "--start-at wants a scene name (opening, title_1, title_2, trail_1, wobble, rotation, "
         "trail_2, fire, credits, finale), not 'intro'"},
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
        // Several rows begin with --headless, so the label alone does not identify a failing row;
        // the two texts in the failure do.
        EXPECT_EQ(result.error, c.error) << c.arguments.front();
    }
}

// Two command lines are needed because --scale, --fullscreen and --start-at are refused together
// with --headless.
TEST(OptionsTest, ValuesAndFlagsLandWhereTheRunReadsThem) {
    const OptionsResult result =
        parse({"--headless", "--time=09:05:30.25", "--key", "70:01", "--key", "3:1e", "--shot",
               "1,300-310", "--shot-dir", "out", "--stats", "--record", "run.mkv", "--record-size",
               "640x480"});
    // A failed parse ends the test here, so the fields below are not judged on a line that was
    // refused.
    ASSERT_EQ(result.error, "");
    const Options& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.stats);
    // The time is optional, and this must hold before it is dereferenced below.
    ASSERT_TRUE(o.time);
    EXPECT_EQ(o.time->hour, 9);
    EXPECT_EQ(o.time->hundredths, 25);
    // The count is asserted first because the next lines index both events.
    ASSERT_EQ(o.keys.events().size(), 2u);
    // The keys were given as frame 70, then frame 3, and are expected as 3, then 70: the schedule
    // is in frame order, not in the order of the command line.
    EXPECT_EQ(o.keys.events()[0].frame, 3u);
    // The code after the colon is read as hexadecimal, in lower case too: 1e is 0x1E, which is 30.
    EXPECT_EQ(o.keys.events()[0].scan_code, 0x1E);
    EXPECT_EQ(o.keys.events()[1].frame, 70u);
    // The value 1,300-310 is a single frame and a range: 305 falls inside the range, while 2 lies
    // in the gap between the two parts and must stay out.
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
    // The headless field is compared only for rows whose error is empty.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        bool headless;
    };
    // --version does not switch off the other checks: an unknown option, a repeated flag or
    // --frame-crc without --headless is still refused beside it. The two accepted pairs differ
    // only in order, which must not matter.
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
        // A refused row is finished once its message matches; its options are not examined.
        if (!c.error.empty()) continue;
        EXPECT_TRUE(result.options.version) << c.arguments.back();
        EXPECT_EQ(result.options.headless, c.headless) << c.arguments.back();
        EXPECT_FALSE(result.options.help) << c.arguments.back();
    }
}

// The option lists are compared as whole vectors, so a missing option, an extra one or a changed
// order in the help fails the test.
TEST(OptionsTest, HelpHasAUsageLineAndAnIndentedLineForEveryOption) {
    struct Case {
        OptionProgram program;
        const char* usage;
        std::vector<std::string> options;
    };
    // The entry "-h," keeps its comma because the name is cut from the help line at the first
    // space.
    const Case cases[] = {
        {kNativeProgram,
         "Usage: retrace [OPTIONS]\n",
         {"--headless",    "--time",     "--key",      "--keys",        "--scale",
          "--fullscreen",  "--start-at", "--refresh",  "--exit-at-end", "--keys-out",
          "--frame-times", "--shot",     "--shot-dir", "--record",      "--record-size",
          "--record-rate", "--from",     "--to",       "--frame-crc",   "--stats",
          "--study",       "--inspect",  "--against",  "-h,",           "--version"}},
        {kNodeProgram,
         "Usage: node retrace-node.js [OPTIONS]\n",
         {"--headless", "--time", "--key", "--keys", "--frame-crc", "--stats", "-h,", "--version"}},
    };
    for (const Case& c : cases) {
        const std::string help = usage_text(c.program);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the help begins with the usage line.
        EXPECT_EQ(help.rfind(c.usage, 0), 0u) << help;
        std::istringstream lines(help);
        std::string line;
        std::vector<std::string> options;
        while (std::getline(lines, line)) {
            // Only lines that start with two spaces and a dash count as options, so other lines of
            // the help are passed over. For "  --time X" the next space is at 8, and 8 - 2 gives
            // the six characters of --time. Without a later space the length is huge and substr
            // takes the rest of the line.
            if (line.rfind("  -", 0) == 0) options.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
        EXPECT_EQ(options, c.options);
    }
    EXPECT_NE(usage_text().find("opening, title_1, title_2"), std::string::npos);
}

// Options that could change nothing in any run are refused before it: nothing reaches past
// the last frame of a whole run, and a size is only for a recording.
TEST(OptionsTest, OptionsThatCouldHaveNoEffectAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Frame 4558 is accepted and 4559 refused, which pins the limit from both sides. One frame
    // past it is enough to refuse a list or a range, even when the rest is in reach, and the
    // message quotes that whole value, not the earlier --shot. The last row shows that --shot and
    // --key may be repeated.
    const Case cases[] = {
        {{"--headless", "--shot", "4558"}, ""},
        {{"--headless", "--shot", "all"}, ""},
        {{"--headless", "--key", "4558:01"}, ""},
        {{"--headless", "--shot", "5000"},
         "--shot wants frames up to 4558, the last of a whole run, not '5000'"},
        {{"--headless", "--shot", "1", "--shot", "4558,4559"},
         "--shot wants frames up to 4558, the last of a whole run, not '4558,4559'"},
        {{"--headless", "--shot", "4000-4600"},
         "--shot wants frames up to 4558, the last of a whole run, not '4000-4600'"},
        {{"--headless", "--key", "99999:01"},
         "--key wants frames up to 4558, the last of a whole run, not '99999:01'"},
        {{"--headless", "--record-size", "800x600"}, "--record-size is for --record"},
        {{"--headless", "--record", "a.mkv", "--record-size", "800x600"}, ""},
        {{"--headless", "--shot", "1", "--shot", "2", "--key", "1:01", "--key", "2:81"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_options(c.arguments).error, c.error) << c.arguments.back();
    }
}

// One list, three programs: each takes its part of it with the same rules and messages, and
// names what it lacks.
TEST(OptionsTest, EachProgramTakesItsPartOfTheOneListAlike) {
    struct Case {
        OptionProgram program;
        std::vector<std::string> arguments;
        std::string error;
    };
    // Node tells an option that it lacks, --shot, from one that no program knows, --bogus; the
    // page calls both speed and shot unknown parameters. With --start-at=fire the earliest
    // accepted stop is frame 3242, the one on which the scene begins, so 3242 passes and 100 does
    // not.
    const Case cases[] = {
        {kNodeProgram, {"--time", "25:00:00.00"}, "--time wants HH:MM:SS.hh, not '25:00:00.00'"},
        {kPageProgram, {"--time=25:00:00.00"}, "--time wants HH:MM:SS.hh, not '25:00:00.00'"},
        {kNodeProgram,
         {"--key", "99999:01"},
         "--key wants frames up to 4558, the last of a whole run, not '99999:01'"},
        {kPageProgram,
         {"--key=99999:01"},
         "--key wants frames up to 4558, the last of a whole run, not '99999:01'"},
        {kNodeProgram, {"--shot", "1"}, "'--shot' is not an option of the Node build (see --help)"},
        {kNodeProgram, {"--frame-crc"}, "--frame-crc needs a value"},
        {kNodeProgram, {"--frame-crc", "a", "--frame-crc=b"}, "--frame-crc is given twice"},
        {kNodeProgram, {"--bogus"}, "unknown option '--bogus' (see --help)"},
        {kNodeProgram, {"--frame-crc", "a.crc", "--stats", "--headless"}, ""},
        {kPageProgram, {"--time=10:00:00.00", "--time=11:00:00.00"}, "--time is given twice"},
        {kPageProgram,
         {"--speed=2"},
         "unknown URL parameter 'speed' (the page takes time, key, start-at, stop-at, study)"},
        {kPageProgram,
         {"--shot=1"},
         "unknown URL parameter 'shot' (the page takes time, key, start-at, stop-at, study)"},
        {kPageProgram,
         {"--stop-at=99999"},
         "--stop-at wants frames up to 4558, the last of a whole run, not '99999'"},
        {kPageProgram,
         {"--start-at=fire", "--stop-at=100"},
         "--stop-at 100 comes before --start-at fire begins, on frame 3242"},
        {kPageProgram, {"--start-at=fire", "--stop-at=3242"}, ""},
        {kPageProgram, {"--start-at=FIRE", "--study="}, ""},
    };
    for (const Case& c : cases) {
        // The page has its own entry point, while the other programs share parse_options and
        // differ in the program passed.
        const OptionsResult result = c.program == kPageProgram
                                         ? parse_page_parameters(c.arguments)
                                         : parse_options(c.arguments, c.program);
        EXPECT_EQ(result.error, c.error) << c.arguments.front();
    }
}

// Scene names are taken in any case by every program, and kept as the scene table spells them.
// A time of day written out is read back as the same time, so a run can be started again with it.
TEST(OptionsTest, TimeTextIsWhatTimeReads) {
    // The three times are the smallest, one with single-digit fields that need padding, and the
    // largest.
    for (const DosTime time :
         {DosTime{0, 0, 0, 0}, DosTime{9, 5, 30, 25}, DosTime{23, 59, 59, 99}}) {
        const std::string text = time_text(time);
        // No field of the tested times is 1, so a field that parse_time left unset would show up
        // as a mismatch.
        DosTime read{1, 1, 1, 1};
        ASSERT_TRUE(parse_time(text, read)) << text;
        EXPECT_EQ(read.hour, time.hour) << text;
        EXPECT_EQ(read.minute, time.minute) << text;
        EXPECT_EQ(read.second, time.second) << text;
        EXPECT_EQ(read.hundredths, time.hundredths) << text;
    }
    // The round trip would also pass if writer and reader agreed on some other format, so the text
    // itself is pinned once, with 9 and 5 padded to two digits.
    EXPECT_EQ(time_text(DosTime{9, 5, 30, 25}), "09:05:30.25");
}

TEST(OptionsTest, SceneNamesAreTakenInAnyCase) {
    for (const char* name : {"fire", "Fire", "FIRE", "fIrE"}) {
        const OptionsResult result = parse({"--start-at", name});
        EXPECT_EQ(result.error, "") << name;
        EXPECT_EQ(result.options.start_at, "fire") << name;
    }
    // Naming the same scene at both ends, in different case, must give the whole scene: --from
    // stands for its first frame and --to for its last.
    const OptionsResult clip =
        parse({"--headless", "--frame-crc", "x", "--from", "Fire", "--to", "FIRE"});
    EXPECT_EQ(clip.error, "");
    // The expected frames come from the scene lookups, so this check carries no frame numbers of
    // its own.
    EXPECT_EQ(clip.options.clip.first, *first_frame_of("fire"));
    EXPECT_EQ(clip.options.clip.last, *last_frame_of("fire"));
    EXPECT_EQ(scene_named("Title_2"), "title_2");
    // Only letter case is forgiven: a shortened name or a trailing space finds no scene.
    EXPECT_EQ(scene_named("fir"), std::nullopt);
    EXPECT_EQ(scene_named("fire "), std::nullopt);
}

// The page's URL parameters: a flag may be bare, 1 or 0, anything else is named.
TEST(OptionsTest, PageParametersSetWhatTheSameOptionsSet) {
    struct Case {
        std::vector<std::string> parameters;
        bool study;
        std::string error;
    };
    // A bare flag arrives as "--study=" with an empty value and turns study on. The form without
    // the equals sign is refused as unknown, although the message lists study among the names.
    // Giving 1 and then 0 is a repeat, not an override.
    const Case cases[] = {
        {{"--study="}, true, ""},
        {{"--study=1"}, true, ""},
        {{"--study=0"}, false, ""},
        {{"--study=yes"}, false, "--study wants nothing, 1 or 0, not 'yes'"},
        {{"--study=1", "--study=0"}, false, "--study is given twice"},
        {{"--study", "--time=10:00:00.00"},
         false,
         "unknown URL parameter 'study' (the page takes time, key, start-at, stop-at, study)"},
    };
    for (const Case& c : cases) {
        const OptionsResult result = parse_page_parameters(c.parameters);
        EXPECT_EQ(result.error, c.error) << c.parameters.front();
        // The study value is compared only when the row was accepted.
        if (c.error.empty()) {
            EXPECT_EQ(result.options.study, c.study) << c.parameters.front();
        }
    }
    const OptionsResult page = parse_page_parameters(
        {"--time=10:20:30.40", "--key=5:01", "--key=9:81", "--start-at=Wobble", "--stop-at=2000"});
    // This has to stop the test on an error, since the optional time is dereferenced next.
    ASSERT_EQ(page.error, "");
    EXPECT_EQ(page.options.time->minute, 20);
    EXPECT_EQ(page.options.keys.events().size(), 2u);
    // Wobble was given with a capital and is stored in the table's spelling, as on the command
    // line.
    EXPECT_EQ(page.options.start_at, "wobble");
    EXPECT_EQ(page.options.stop_at, 2000u);
}

}  // namespace
}  // namespace retrace
