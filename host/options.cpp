// Command-line parsing: every option of the contract, with one clear line for each mistake.
#include "host/options.hpp"

#include <charconv>
#include <cstdio>
#include <set>
#include <string_view>

#include "host/scene_starts.hpp"
#include "host/video_recorder.hpp"

namespace retrace {
namespace {

// True only if the whole text is one decimal number that fits an int. A minus sign is accepted, a
// plus sign or a space is not, so callers check the range themselves. `value` can change even on
// false: "12a" stores 12 before the leftover letter is noticed.
bool parse_int(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The length test makes the leading zero compulsory: "07" passes, "7" does not. "-5" also has two
// characters and parses, hence the test for negative numbers. Limits here go up to 99, so the cast
// to a byte loses nothing.
bool parse_two_digits(std::string_view text, int limit, uint8_t& value) {
    int number = 0;
    if (text.size() != 2 || !parse_int(text, number) || number < 0 || number > limit) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

// HH:MM:SS.hh
bool parse_time(std::string_view text, DosTime& time) {
    // The length is tested first, which keeps the fixed positions in range. In "12:34:56.78" the
    // separators sit at 2, 5 and 8 and the fields start at 0, 3, 6 and 9. A later field's failure
    // leaves the earlier ones set in `time`.
    return text.size() == 11 && text[2] == ':' && text[5] == ':' && text[8] == '.' &&
           parse_two_digits(text.substr(0, 2), 23, time.hour) &&
           parse_two_digits(text.substr(3, 2), 59, time.minute) &&
           parse_two_digits(text.substr(6, 2), 59, time.second) &&
           parse_two_digits(text.substr(9, 2), 99, time.hundredths);
}

// FRAME:CODE, CODE two hex digits.
bool parse_key(std::string_view text, KeyEvent& event) {
    // For "120:01" the frame is "120", read as decimal, and the code is "01", read as hexadecimal.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view frame = text.substr(0, colon);
    const std::string_view code = text.substr(colon + 1);
    unsigned value = 0;
    // Base 16 takes no "0x" prefix, and an unsigned target takes no minus sign. With exactly two
    // digits the largest value is FF, so it fits the scan code's byte.
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value, 16);
    if (code.size() != 2 || error != std::errc() || end != code.data() + code.size()) return false;
    const auto [frame_end, frame_error] =
        std::from_chars(frame.data(), frame.data() + frame.size(), event.frame);
    // A frame number too large for its field comes back as an error and is refused, not wrapped
    // round.
    if (frame.empty() || frame_error != std::errc() || frame_end != frame.data() + frame.size()) {
        return false;
    }
    event.scan_code = static_cast<uint8_t>(value);
    return true;
}

// Both sides must be even and within 16x16 to 7680x4320: "1600x1200" passes, "1601x1200" does not.
// The numbers are written before the limits are tested, so on false the caller must not use them.
bool parse_size(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string_view::npos && parse_int(text.substr(0, x), width) &&
           parse_int(text.substr(x + 1), height) && width >= 16 && height >= 16 && width <= 7680 &&
           height <= 4320 && width % 2 == 0 && height % 2 == 0;
}

}  // namespace

// Kept by hand beside parse_options: a new or changed option needs its line here too, and nothing
// in the code checks that the two agree. The same holds for the scene names, which first_frame_of
// decides.
std::string usage_text() {
    return "usage: retrace [options]\n"
           "Plays the retrace demo in a window, paced at the VGA refresh of 70.086 Hz.\n"
           "\n"
           "  --headless             no window; a virtual clock, as fast as the machine allows\n"
           "  --time HH:MM:SS.hh     the DOS time of day the program reads (default: local time)\n"
           "  --key FRAME:CODE       scan code CODE (two hex digits) arrives on port 60h as frame\n"
           "                         FRAME begins; 0:01 holds Escape from the start; repeatable\n"
           "  --shot LIST            write frames as PNG: numbers and ranges (1,300-310) or all\n"
           "  --shot-dir DIR         where shots go (default .), named frame-NNNNN.png\n"
           "  --stats                print frames=N polls=P exit=C on stderr at the end\n"
           "  --record FILE          encode every frame into FILE through ffmpeg (.mp4 or .mkv)\n"
           "  --record-size WxH      size of the recorded picture (default 1600x1200)\n"
           "  --scale N              initial window size, N times 320x240\n"
           "  --fullscreen           start in fullscreen (Alt+Enter toggles it)\n"
           "  --start-at SCENE       run unseen until SCENE begins, then play in real time:\n"
           "                         opening title_1 title_2 trail_1 wobble rotation trail_2\n"
           "                         fire credits finale\n"
           "  --refresh vga|display  pace retraces at 70.086 Hz (default) or by the display\n"
           "  --exit-at-end          do not keep the final DOS screen open after the program ends\n"
           "  --frame-times FILE     write when each real-time retrace began and was presented\n"
           "  --frame-crc FILE       write one line per frame: its number and the CRC-32 of its\n"
           "                         colours as --shot stores them (compare runs or builds)\n"
           "  --help                 show this help\n"
           "  --version              show the version\n"
           "\n"
           "In the window: Alt+Enter fullscreen, F12 saves a screenshot, Escape leaves the demo.\n";
}

// Walks the arguments once and stops at the first mistake. On failure `error` holds the message
// and the options may be partly filled, so the caller must look at `error` before using them.
// Rules that involve two options wait until the loop has ended.
OptionsResult parse_options(const std::vector<std::string>& arguments) {
    OptionsResult result;
    Options& o = result.options;
    // Stores the message and hands back a copy of the result, so a branch can refuse and leave in
    // one statement.
    auto fail = [&](const std::string& why) {
        result.error = why;
        return result;
    };
    std::set<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool has_inline_value = false;
        // Splits "--name=value" at the first '=', so a value may contain more of them.
        // "--shot-dir=" has an inline value that is empty, which differs from having none: the
        // next argument is not taken for it. An argument without the two dashes is left whole.
        if (const size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            has_inline_value = true;
        }
        // Finds the option's value after '=' or in the next argument. Moving `i` on keeps the loop
        // from reading that argument as an option. It is taken whatever it looks like, so
        // "--shot-dir --stats" makes "--stats" the directory. On false the message is already in
        // `result`, which is why callers return it directly.
        auto take_value = [&]() {
            if (has_inline_value) return true;
            if (i + 1 >= arguments.size()) {
                result.error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        const bool is_flag = name == "--headless" || name == "--stats" || name == "--fullscreen" ||
                             name == "--exit-at-end" || name == "--help" || name == "--version";
        // Without this, "--headless=no" would turn headless on, since the flag branches never look
        // at the value.
        if (is_flag && has_inline_value) return fail(name + " takes no value");
        // --shot and --key add to what came before; any other option says one thing once.
        const std::string canonical = name == "-h" ? "--help" : name;
        // insert() reports false in `second` when the name is already in the set. Since "-h" is
        // stored as "--help", giving both counts as giving it twice.
        if (canonical != "--shot" && canonical != "--key" && !seen.insert(canonical).second)
            return fail(name + " is given twice");
        if (name == "--headless") {
            o.headless = true;
        } else if (name == "--stats") {
            o.stats = true;
        } else if (name == "--fullscreen") {
            o.fullscreen = true;
        } else if (name == "--exit-at-end") {
            o.exit_at_end = true;
        } else if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--time") {
            if (!take_value()) return result;
            // Parsed into a local first, so a half-read time never reaches the options.
            DosTime time;
            if (!parse_time(value, time))
                return fail("--time wants HH:MM:SS.hh, not '" + value + "'");
            o.time = time;
        } else if (name == "--key") {
            if (!take_value()) return result;
            KeyEvent event;
            if (!parse_key(value, event))
                return fail("--key wants FRAME:CODE such as 120:01, not '" + value + "'");
            o.keys.add(event);
        } else if (name == "--shot") {
            if (!take_value()) return result;
            if (!o.shots.parse(value))
                return fail(
                    "--shot wants frame numbers and ranges such as 1,300-310 or all, not '" +
                    value + "'");
        } else if (name == "--shot-dir") {
            if (!take_value()) return result;
            // An empty value can come from "--shot-dir=" or from an empty argument, so having a
            // value is not enough; the file options below test for the same.
            if (value.empty()) return fail("--shot-dir needs a directory");
            o.shot_dir = value;
        } else if (name == "--record") {
            if (!take_value()) return result;
            if (value.empty()) return fail("--record needs a file name");
            // The ending is checked during parsing, so a wrong name is refused before a run
            // begins.
            if (!is_recordable_name(value)) {
                return fail(
                    "--record wants a name ending in .mp4 (H.264) or .mkv (lossless FFV1), not '" +
                    value + "'");
            }
            o.record_file = value;
        } else if (name == "--record-size") {
            if (!take_value()) return result;
            // Writes straight into the options; that does no harm on a bad size, because the error
            // returned here ends the parse.
            if (!parse_size(value, o.record_width, o.record_height)) {
                return fail(
                    "--record-size wants WxH with even sizes from 16x16 to 7680x4320, not '" +
                    value + "'");
            }
        } else if (name == "--scale") {
            if (!take_value()) return result;
            // Zero is refused, which leaves 0 free to mean that no scale was given; the headless
            // check after the loop relies on this.
            if (!parse_int(value, o.scale) || o.scale < 1 || o.scale > 16)
                return fail("--scale wants a whole number from 1 to 16, not '" + value + "'");
        } else if (name == "--start-at") {
            if (!take_value()) return result;
            // The lookup serves only to test the name here: the name itself is stored, not the
            // frame it stands for.
            if (!first_frame_of(value))
                return fail("--start-at wants a scene name (see --help), not '" + value + "'");
            o.start_at = value;
        } else if (name == "--frame-times") {
            if (!take_value()) return result;
            if (value.empty()) return fail("--frame-times needs a file name");
            o.frame_times_file = value;
        } else if (name == "--frame-crc") {
            if (!take_value()) return result;
            if (value.empty()) return fail("--frame-crc needs a file name");
            o.frame_crc_file = value;
        } else if (name == "--refresh") {
            if (!take_value()) return result;
            if (value == "vga") {
                o.refresh = RefreshPacing::kVga;
            } else if (value == "display") {
                o.refresh = RefreshPacing::kDisplay;
            } else {
                return fail("--refresh wants vga or display, not '" + value + "'");
            }
        } else {
            // Quotes the argument as typed, with any "=value" part. `i` still points at it,
            // because no value has been taken on this path.
            return fail("unknown option '" + arguments[i] + "' (see --help)");
        }
    }
    // Tested after the loop so that the order of the arguments does not matter: "--scale 2
    // --headless" and "--headless --scale 2" fail alike.
    if (o.headless &&
        (o.scale != 0 || o.fullscreen || !o.start_at.empty() || !o.frame_times_file.empty())) {
        return fail(
            "--scale, --fullscreen, --start-at and --frame-times are for the window, not "
            "--headless");
    }
    // The reverse case: this option needs --headless, and the message says so instead of letting
    // the file go unwritten.
    if (!o.headless && !o.frame_crc_file.empty()) return fail("--frame-crc is for --headless runs");
    return result;
}

}  // namespace retrace
