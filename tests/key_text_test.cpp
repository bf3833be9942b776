// FRAME:CODE key lines: what --keys reads, what --keys-out writes, and the timeline they keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/key_text.hpp"
#include "host/core/scripted_keys.hpp"
#include "run_retrace.hpp"

namespace retrace {
namespace {

using testing::read_file;
using testing::run_retrace;
using testing::TempDir;

// Checks the text form of a key schedule in both directions, then how typed keys change a
// timeline, and last the program itself reading a keys file. Parsing adds to the schedule it is
// given and returns an empty string on success or a message that starts with the bad line's
// number. Writing the schedule out again is how most tests compare timelines. Delivery goes
// forward through the frames until a rewind starts it over.
TEST(KeyText, LinesWrittenAreReadBackInOrder) {
    KeySchedule keys;
    keys.add({0, 0x01});
    keys.add({2600, 0x01});
    keys.add({2600, 0x81});
    keys.add({15, 0xE0});
    const std::string text = key_lines(keys);
    EXPECT_EQ(text, "0:01\n15:E0\n2600:01\n2600:81\n");

    KeySchedule read;
    ASSERT_EQ(parse_key_lines(text, read), "");
    EXPECT_EQ(key_lines(read), text);
    KeySchedule windows;
    ASSERT_EQ(parse_key_lines("0:01\r\n\r\n15:e0\r\n", windows), "");
    EXPECT_EQ(key_lines(windows), "0:01\n15:E0\n");
}

// Added one by one, a timeline in descending order took quadratic time; read all at once it
// must come out exactly as the one-by-one order would have it.
TEST(KeyText, LinesInAnyOrderGiveTheTimelineOfAddingThemOneByOne) {
    // The orders cover descending frames, ties mixed with other frames, a single frame and no
    // lines at all. Events of one frame keep the order they were added in, so the second order
    // must end as 2:01, 2:81, 5:2A, 5:E0, 5:48, 5:C8, 8:01.
    const std::vector<std::vector<KeyEvent>> orders = {
        {{9, 0x01}, {7, 0x1E}, {7, 0x9E}, {3, 0x01}, {0, 0x39}},
        {{5, 0xE0}, {5, 0x48}, {2, 0x01}, {5, 0xC8}, {2, 0x81}, {8, 0x01}},
        {{4, 0x10}, {4, 0x11}, {4, 0x12}},
        {},
    };
    for (const auto& order : orders) {
        KeySchedule one_by_one;
        // Both schedules start with this event, so the parsed lines must be merged with what is
        // already there and come after it on frame 5.
        one_by_one.add({5, 0x2A});
        KeySchedule all_at_once = one_by_one;
        std::string text;
        for (const KeyEvent& event : order) {
            one_by_one.add(event);
            // Room for the longest line: ten digits of a 32-bit frame, the colon, two hex digits,
            // the line feed and the closing null make 15.
            char line[16];
            std::snprintf(line, sizeof line, "%u:%02X\n", event.frame, event.scan_code);
            text += line;
        }
        ASSERT_EQ(parse_key_lines(text, all_at_once), "");
        EXPECT_EQ(key_lines(all_at_once), key_lines(one_by_one)) << text;
    }
}

TEST(KeyText, ABadLineIsNamedAndNothingIsAdded) {
    const struct {
        const char* text;
        const char* error_start;
    } cases[] = {
        {"12:01\n13:1\n", "line 2 "}, {"12:01\n\nx:01\n", "line 3 "}, {"12\n", "line 1 "},
        {"12:01:02\n", "line 1 "},    {"-1:01\n", "line 1 "},         {"12:0g\n", "line 1 "},
    };
    for (const auto& bad : cases) {
        KeySchedule keys;
        // The one event that must remain: even the good 12:01 ahead of a bad line may not be
        // added.
        keys.add({5, 0x01});
        const std::string error = parse_key_lines(bad.text, keys);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(bad.error_start, 0), 0u) << bad.text << ": " << error;
        EXPECT_EQ(keys.events().size(), 1u) << bad.text;
    }
}

TEST(KeyText, ATypedKeyDropsTheLaterTypedKeysOfTheOldTimeline) {
    KeySchedule scheduled;
    for (const KeyEvent event : {KeyEvent{10, 0x01}, {20, 0x81}, {30, 0x01}})
        scheduled.add(event);
    ScriptedKeys keys(scheduled);
    KeyboardPort port;
    keys.type(15, 0x1E);
    keys.type(25, 0x9E);  // typed, then left by going back to frame 20
    keys.rewind();
    // Delivers 10:01, 15:1E and 20:81 again, which brings the run back to frame 20 with 25:9E
    // still ahead.
    keys.deliver_due(port, 20);
    // Typing here drops 25:9E, a typed key of the old future, but keeps 30:01, which was
    // scheduled.
    keys.type(20, 0x39);
    keys.deliver_due(port, 20);
    EXPECT_EQ(port.read(), 0x39) << "the typed key comes after the scheduled ones of its frame";
    EXPECT_EQ(key_lines(keys.timeline()), "10:01\n15:1E\n20:81\n20:39\n30:01\n");

    keys.rewind();
    // A fresh port, so what it reads can only come from the replay. By frame 29 the latest key is
    // 20:39, as 25:9E is gone.
    KeyboardPort replay;
    keys.deliver_due(replay, 19);
    EXPECT_EQ(replay.read(), 0x1E);
    keys.deliver_due(replay, 29);
    EXPECT_EQ(replay.read(), 0x39);
    keys.deliver_due(replay, 1000);
    EXPECT_EQ(replay.read(), 0x01);
}

TEST(KeyText, KeysFileActsAsRepeatedKeyOptions) {
    TempDir dir;
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(dir.path() / "keys.txt") << "3:01\n";
    const auto from_file = run_retrace(
        {"--headless", "--stats", "--keys", "keys.txt", "--frame-crc", "file.crc"}, dir.path());
    const auto from_option = run_retrace(
        {"--headless", "--stats", "--key", "3:01", "--frame-crc", "option.crc"}, dir.path());
    // A run with no keys, to show that the equal pictures are not equal merely because the key did
    // nothing.
    const auto without = run_retrace({"--headless", "--frame-crc", "none.crc"}, dir.path());
    EXPECT_EQ(from_file.exit_code, 0);
    EXPECT_EQ(from_file.err, from_option.err);
    EXPECT_EQ(from_file.out, from_option.out);
    const std::string frames = read_file(dir.path() / "file.crc");
    EXPECT_EQ(frames, read_file(dir.path() / "option.crc")) << "the same picture every frame";
    EXPECT_NE(frames, read_file(dir.path() / "none.crc")) << "the key made a difference";
}

TEST(KeyText, ABadKeysFileIsABadOption) {
    TempDir dir;
    std::ofstream(dir.path() / "keys.txt") << "3:01\nthree:01\n";
    const auto bad = run_retrace({"--headless", "--keys", "keys.txt"}, dir.path());
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty()) << "no frame may run";

    // A file that cannot be found ends with the same exit code as a bad line, and the message
    // names it.
    const auto missing = run_retrace({"--headless", "--keys", "none.txt"}, dir.path());
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace retrace
