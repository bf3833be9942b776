// Command-line parsing: every option of the contract, with one clear line for each mistake.
#include "host/core/options.hpp"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>

#include "driver/scene_table.hpp"
#include "host/core/key_text.hpp"
#include "host/core/keys_file.hpp"
#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

bool parse_int(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool parse_two_digits(std::string_view text, int limit, uint8_t& value) {
    int number = 0;
    if (text.size() != 2 || !parse_int(text, number) || number < 0 || number > limit) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

bool parse_size(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string_view::npos && parse_int(text.substr(0, x), width) &&
           parse_int(text.substr(x + 1), height) && width >= 16 && height >= 16 && width <= 7680 &&
           height <= 4320 && width % 2 == 0 && height % 2 == 0;
}

// A value the option does not take: the whole message for the user.
struct Refused {
    std::string message;
};

std::string scene_names() {
    std::string names;
    for (const SceneLength& scene : kScenes)
        names += (names.empty() ? "" : " ") + std::string(scene.name);
    return names;
}

// The whole command line, described once: the parser and --help both come from here.
class Parser {
  public:
    explicit Parser(Options& o)
        : app_("Plays the retrace demo in a window, paced at the VGA refresh of 70.086 Hz.",
               "retrace") {
        app_.set_help_flag();
        app_.allow_extras();
        app_.footer(
            "Scenes: " + scene_names() +
            "\nEscape held from the start: --key 0:01.\n"
            "In the window: Alt+Enter fullscreen, F12 saves a screenshot, F9 studies the run "
            "(see README), Escape leaves the demo.\n"
            "Screenshots go to $(xdg-user-dir PICTURES)/retrace/ (else ~/retrace/), made on\n"
            "first use, or to --shot-dir; each saved path is printed on stderr.");
        flag("--headless", o.headless, "no window; a virtual clock, as fast as the machine allows");
        value("--time", "HH:MM:SS.hh",
              "the DOS time of day the program reads (default: local time)",
              [&o](const std::string& v) {
                  DosTime time;
                  if (!parse_time(v, time))
                      refuse("--time wants HH:MM:SS.hh, not " + shown_value(v));
                  o.time = time;
              });
        value("--key", "FRAME:CODE",
              "scan code CODE (two hex digits) reaches port 60h as frame FRAME begins; repeatable",
              [&o](const std::string& v) {
                  KeyEvent event;
                  if (!parse_key_event(v, event))
                      refuse("--key wants FRAME:CODE such as 120:01, not " + shown_value(v));
                  o.keys.add(event);
              });
        value("--keys", "FILE", "FRAME:CODE lines, each as if given by --key",
              [&o](const std::string& v) {
                  if (const std::string error = read_keys_file(v, o.keys); !error.empty())
                      refuse(error);
                  o.keys_file = v;
              });
        value(
            "--shot", "LIST", "write frames as PNG: numbers and ranges (1,300-310) or all",
            [&o](const std::string& v) {
                if (!o.shots.parse(v))
                    refuse("--shot wants frame numbers and ranges such as 1,300-310 or all, not " +
                           shown_value(v));
            });
        value("--shot-dir", "DIR",
              "where shots go (default .), named frame-NNNNN.png, and F12 screenshots (default: "
              "the pictures folder, under retrace/)",
              [&o](const std::string& v) {
                  o.shot_dir = not_empty("--shot-dir needs a directory", v);
              });
        flag("--stats", o.stats, "print frames=N polls=P exit=C on stderr at the end");
        value("--record", "FILE",
              "encode every frame into FILE: .mp4 or .mkv through ffmpeg, .apng an animated PNG",
              [&o](const std::string& v) {
                  o.record_file = not_empty("--record needs a file name", v);
                  if (!is_recordable_name(v)) {
                      refuse(
                          "--record wants a name ending in .mp4 (H.264), .mkv (lossless FFV1) "
                          "or .apng (animated PNG), not " +
                          shown_value(v));
                  }
              });
        value(
            "--record-size", "WxH",
            "size of the recorded picture (default 1600x1200, .apng 640x480)",
            [&o](const std::string& v) {
                if (!parse_size(v, o.record_width, o.record_height))
                    refuse("--record-size wants WxH with even sizes from 16x16 to 7680x4320, not " +
                           shown_value(v));
            });
        clip_end("--from", "first", false, o.clip.first);
        clip_end("--to", "last", true, o.clip.last);
        value("--scale", "N", "initial window size, N times 320x240", [&o](const std::string& v) {
            if (!parse_int(v, o.scale) || o.scale < 1 || o.scale > 16)
                refuse("--scale wants a whole number from 1 to 16, not " + shown_value(v));
        });
        flag("--fullscreen", o.fullscreen, "start in fullscreen (Alt+Enter toggles it)");
        value("--start-at", "SCENE",
              "run unseen until SCENE (see below) begins, then play in real time",
              [&o](const std::string& v) {
                  if (!first_frame_of(v))
                      refuse("--start-at wants a scene name (see --help), not " + shown_value(v));
                  o.start_at = v;
              });
        value("--refresh", "vga|display", "pace retraces at 70.086 Hz (default) or by the display",
              [&o](const std::string& v) {
                  if (v == "vga") {
                      o.refresh = RefreshPacing::kVga;
                  } else if (v == "display") {
                      o.refresh = RefreshPacing::kDisplay;
                  } else {
                      refuse("--refresh wants vga or display, not " + shown_value(v));
                  }
              });
        flag("--exit-at-end", o.exit_at_end,
             "do not keep the final DOS screen open after the program ends");
        value("--frame-times", "FILE",
              "write when each real-time retrace began and was presented, and what it updated",
              [&o](const std::string& v) {
                  o.frame_times_file = not_empty("--frame-times needs a file name", v);
              });
        value("--frame-crc", "FILE",
              "headless: one line per frame, its number and the CRC-32 of its colours as --shot "
              "stores them (compare runs or builds)",
              [&o](const std::string& v) {
                  o.frame_crc_file = not_empty("--frame-crc needs a file name", v);
              });
        value("--keys-out", "FILE", "write the keys the window run delivered as FRAME:CODE lines",
              [&o](const std::string& v) {
                  o.keys_out_file = not_empty("--keys-out needs a file name", v);
              });
        flag("--study", o.study, "start paused on frame 1 in study mode (F9 in the window)");
        flag("-h,--help", o.help, "show this help");
        flag("--version", o.version, "show the version");
    }

    std::string help() const { return app_.help(); }

    // Parses `arguments`; the error for the user, empty when the command line is good.
    std::string parse(const std::vector<std::string>& arguments) {
        for (const std::string& argument : arguments) {
            const size_t equals = argument.find('=');
            if (equals != std::string::npos && flags_.contains(argument.substr(0, equals)))
                return argument.substr(0, equals) + " takes no value";
        }
        if (const std::string twice = repeated_option(arguments); !twice.empty())
            return twice + " is given twice";
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        try {
            app_.parse(reversed);
        } catch (const Refused& refused) {
            return refused.message;
        } catch (const CLI::ArgumentMismatch& error) {
            // "--time: 1 required HH:MM:SS.hh missing": the option is the text before the colon.
            const std::string what = error.what();
            return what.substr(0, what.find(':')) + " needs a value";
        } catch (const CLI::ParseError& error) {
            return error.what();
        }
        if (const auto extras = app_.remaining(); !extras.empty())
            return "unknown option " + shown_value(extras.front()) + " (see --help)";
        return {};
    }

  private:
    [[noreturn]] static void refuse(const std::string& message) { throw Refused{message}; }
    static const std::string& not_empty(const char* message, const std::string& value) {
        if (value.empty()) refuse(message);
        return value;
    }

    void flag(const std::string& names, bool& target, const std::string& description) {
        CLI::Option* option = app_.add_flag(names, target, description)->disable_flag_override();
        for (const std::string& name : option->get_lnames())
            flags_.insert("--" + name);
    }
    // --from and --to: a frame number or a scene, standing for its first or its last frame.
    void clip_end(const std::string& name, const std::string& which, bool last, uint32_t& frame) {
        value(name, "FRAME|SCENE",
              "headless: the " + which +
                  " frame --record, --frame-crc and --shot all take, "
                  "a number or a scene's " +
                  which + " frame",
              [name, last, &frame](const std::string& v) {
                  const std::optional<uint32_t> parsed = parse_clip_frame(v, last);
                  if (!parsed)
                      refuse(name + " wants a frame from 1 to " +
                             std::to_string(kFramesOfWholeRun) + " or a scene name, not " +
                             shown_value(v));
                  frame = *parsed;
              });
    }
    // Each value is checked as it is met, so the first mistake on the line is the one named.
    void value(const std::string& name, const std::string& placeholder,
               const std::string& description, std::function<void(const std::string&)> take) {
        values_.insert(name);
        app_.add_option_function<std::string>(name, std::move(take), description)
            ->type_name(placeholder)
            ->trigger_on_parse()
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // --shot and --key add to what came before; any other option says one thing once.
    std::string repeated_option(const std::vector<std::string>& arguments) const {
        std::set<std::string> seen;
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            const size_t equals = argument.find('=');
            std::string name = argument.substr(0, equals);
            if (name == "-h") name = "--help";
            const bool takes_value = values_.contains(name);
            if (!takes_value && !flags_.contains(name)) continue;
            if (name != "--shot" && name != "--key" && !seen.insert(name).second) return name;
            if (takes_value && equals == std::string::npos) ++i;
        }
        return {};
    }

    CLI::App app_;
    std::set<std::string> flags_;
    std::set<std::string> values_;
};

// What is wrong with --from and --to beside the rest of the line; empty when nothing is.
std::string clip_error(const Options& o) {
    const ClipRange& clip = o.clip;
    if (!clip.limited()) return {};
    if (!o.headless) return "--from and --to are for --headless runs";
    if (o.record_file.empty() && o.frame_crc_file.empty() && o.shots.empty())
        return "--from and --to choose the frames of --record, --frame-crc or --shot; give one";
    if (clip.last != 0 && clip.last < clip.first) {
        return "--to (frame " + std::to_string(clip.last) + ") comes before --from (frame " +
               std::to_string(clip.first) + ")";
    }
    if (!o.shots.lies_within(clip.first, clip.last))
        return "--shot names frames outside --from and --to";
    return {};
}

}  // namespace

bool parse_time(std::string_view text, DosTime& time) {
    return text.size() == 11 && text[2] == ':' && text[5] == ':' && text[8] == '.' &&
           parse_two_digits(text.substr(0, 2), 23, time.hour) &&
           parse_two_digits(text.substr(3, 2), 59, time.minute) &&
           parse_two_digits(text.substr(6, 2), 59, time.second) &&
           parse_two_digits(text.substr(9, 2), 99, time.hundredths);
}

std::string usage_text() {
    Options unused;
    return Parser(unused).help();
}

std::string version_text() {
    return "retrace " RETRACE_VERSION
           "\n"
           "Copyright (C) 2026 the retrace authors\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

OptionsResult parse_options(const std::vector<std::string>& arguments) {
    OptionsResult result;
    Options& o = result.options;
    // A lone --version needs no parser: building the whole command line would cost more than
    // the rest of the program's start-up.
    if (arguments.size() == 1 && arguments.front() == "--version") {
        o.version = true;
        return result;
    }
    result.error = Parser(o).parse(arguments);
    if (!result.error.empty()) return result;
    if (o.headless && (o.scale != 0 || o.fullscreen || !o.start_at.empty() ||
                       !o.frame_times_file.empty() || !o.keys_out_file.empty() || o.study)) {
        result.error =
            "--scale, --fullscreen, --start-at, --frame-times, --keys-out and --study are for "
            "the window, not --headless";
    } else if (!o.headless && !o.frame_crc_file.empty()) {
        result.error = "--frame-crc is for --headless runs";
    } else {
        result.error = clip_error(o);
    }
    return result;
}

RecordFormat record_format_of(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".mp4") return RecordFormat::kMp4;
    if (extension == ".mkv") return RecordFormat::kMatroska;
    if (extension == ".apng") return RecordFormat::kApng;
    return RecordFormat::kNone;
}

}  // namespace retrace
