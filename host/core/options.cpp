// The command line of every front end: the one option list read through CLI11, then checked whole.
#include "host/core/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>

#include "driver/scene_table.hpp"
#include "host/core/option_list.hpp"
#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

bool parse_two_digits(std::string_view text, int limit, uint8_t& value) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.size() != 2 || error != std::errc() || end != text.data() + text.size() ||
        number < 0 || number > limit)
        return false;
    value = static_cast<uint8_t>(number);
    return true;
}

// The option `argument` names: "--time" of "--time=x"; "-h" is --help.
std::string name_of(const std::string& argument) {
    std::string name = argument.substr(0, argument.find('='));
    return name == "-h" ? "--help" : name;
}

const OptionDefinition* definition_of(const std::string& name) {
    for (const OptionDefinition& definition : option_list())
        if (definition.name == name) return &definition;
    return nullptr;
}

const OptionDefinition* definition_of(const std::string& name, OptionProgram program) {
    const OptionDefinition* definition = definition_of(name);
    return definition && (definition->programs & program) ? definition : nullptr;
}

std::string page_parameter_list() {
    std::string names;
    for (const OptionDefinition& definition : option_list()) {
        if (!(definition.programs & kPageProgram)) continue;
        if (!names.empty()) names += ", ";
        names += definition.name.substr(2);
    }
    return names;
}

// What is said of `argument` when `program` has no such option.
std::string unknown(const std::string& argument, OptionProgram program) {
    const std::string name = name_of(argument);
    if (program == kPageProgram)
        return "unknown URL parameter " + shown_value(name.substr(name.starts_with("--") ? 2 : 0)) +
               " (the page takes " + page_parameter_list() + ")";
    if (program == kNodeProgram && definition_of(name))
        return shown_value(name) + " is not an option of the Node build (see --help)";
    return "unknown option " + shown_value(argument) + " (see --help)";
}

// Checked before any value, as every program reads them: a flag given a value, and an option
// given twice that says one thing once (a repeatable one adds to what came before).
std::string misuse(const std::vector<std::string>& arguments, OptionProgram program) {
    for (const std::string& argument : arguments) {
        const OptionDefinition* definition = definition_of(name_of(argument), program);
        if (program != kPageProgram && definition && definition->placeholder.empty() &&
            argument.find('=') != std::string::npos)
            return std::string(definition->name) + " takes no value";
    }
    std::set<std::string_view> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const OptionDefinition* definition = definition_of(name_of(arguments[i]), program);
        if (!definition) continue;
        if (!definition->repeatable && !seen.insert(definition->name).second)
            return std::string(definition->name) + " is given twice";
        const bool value_follows = arguments[i].find('=') == std::string::npos;
        if (!definition->placeholder.empty() && value_follows) ++i;
    }
    return {};
}

class Parser {
  public:
    Parser(Options& o, OptionProgram program) : program_(program), app_("", "retrace") {
        app_.set_help_flag();
        app_.allow_extras();
        for (const OptionDefinition& definition : option_list()) {
            if (!(definition.programs & program)) continue;
            const std::string name(definition.name);
            const std::string names = name == "--help" ? "-h,--help" : name;
            auto take = definition.take;
            if (definition.placeholder.empty()) {
                app_.add_flag_callback(names, [&o, take] { take(o, {}); });
            } else {
                // Each value is checked as it is met, so the first mistake on the line is the
                // one named.
                app_.add_option_function<std::string>(
                        names, [&o, take](const std::string& value) { take(o, value); })
                    ->trigger_on_parse()
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            }
        }
    }

    // Parses `arguments`; the error for the user, empty when the command line is good.
    std::string parse(const std::vector<std::string>& arguments) {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        try {
            app_.parse(reversed);
        } catch (const OptionRefused& refused) {
            return refused.message;
        } catch (const CLI::ArgumentMismatch& error) {
            // "--time: 1 required TEXT missing": the option is the text before the colon.
            const std::string what = error.what();
            return what.substr(0, what.find(':')) + " needs a value";
        } catch (const CLI::ParseError& error) {
            return error.what();
        }
        if (const auto extras = app_.remaining(); !extras.empty())
            return unknown(extras.front(), program_);
        return {};
    }

  private:
    OptionProgram program_;
    CLI::App app_;
};

// The page's parameters come as `--name=value` alone, which needs no CLI11 (it would add
// 440 KB to the page): the same list reads the values.
std::string parse_parameters(const std::vector<std::string>& parameters, Options& o) {
    std::string first_unknown;
    try {
        for (const std::string& parameter : parameters) {
            const OptionDefinition* definition = definition_of(name_of(parameter), kPageProgram);
            const size_t equals = parameter.find('=');
            if (!definition || equals == std::string::npos) {
                if (first_unknown.empty()) first_unknown = parameter;
                continue;
            }
            const std::string value = parameter.substr(equals + 1);
            if (definition->placeholder.empty() && value != "" && value != "1") {
                if (value == "0") continue;
                return std::string(definition->name) + " wants nothing, 1 or 0, not " +
                       shown_value(value);
            }
            definition->take(o, value);
        }
    } catch (const OptionRefused& refused) {
        return refused.message;
    }
    return first_unknown.empty() ? std::string() : unknown(first_unknown, kPageProgram);
}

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

// What the options say together: an option that could change nothing is a mistake.
std::string contradiction(const Options& o, const std::vector<std::string>& arguments) {
    const auto given = [&arguments](std::string_view name) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [name](const std::string& a) { return name_of(a) == name; });
    };
    if (o.headless && (o.scale != 0 || o.fullscreen || !o.start_at.empty() ||
                       !o.frame_times_file.empty() || !o.keys_out_file.empty() || o.study))
        return "--scale, --fullscreen, --start-at, --frame-times, --keys-out and --study are for "
               "the window, not --headless";
    if (!o.headless && !o.frame_crc_file.empty()) return "--frame-crc is for --headless runs";
    if (!o.headless && o.inspect) return "--inspect is for --headless runs";
    if (o.against && !o.inspect)
        return "--against compares with the frame of --inspect, which is not given";
    if (given("--record-size") && o.record_file.empty()) return "--record-size is for --record";
    if (o.record_rate != RecordRate::kChanges &&
        (o.record_file.empty() || record_format_of(o.record_file) == RecordFormat::kApng))
        return "--record-rate is for videos: --record with .mp4 or .mkv";
    if (const std::string clip = clip_error(o); !clip.empty()) return clip;
    if (o.stop_at && !o.start_at.empty()) {
        const uint32_t first = *first_frame_of(o.start_at);
        if (*o.stop_at < first)
            return "--stop-at " + std::to_string(*o.stop_at) + " comes before --start-at " +
                   o.start_at + " begins, on frame " + std::to_string(first);
    }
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

std::string time_text(const DosTime& time) {
    // Each field is under 100 (parse_time allows no more), so each takes two digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", time.hour % 100u, time.minute % 100u,
                  time.second % 100u, time.hundredths % 100u);
    return text;
}

std::string version_text() {
    return "retrace " RETRACE_VERSION
           "\n"
           "Copyright (C) 2026 the retrace authors\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

OptionsResult parse_options(const std::vector<std::string>& arguments, OptionProgram program) {
    OptionsResult result;
    Options& o = result.options;
    // A lone --version needs no parser: building the whole command line would cost more than
    // the rest of the program's start-up.
    if (arguments.size() == 1 && arguments.front() == "--version") {
        o.version = true;
        return result;
    }
    // The Node program has no window: its runs are the native --headless runs.
    o.headless = program == kNodeProgram;
    result.error = misuse(arguments, program);
    if (result.error.empty()) result.error = Parser(o, program).parse(arguments);
    if (result.error.empty()) result.error = contradiction(o, arguments);
    if (o.inspect) o.inspect->against = o.against;
    return result;
}

OptionsResult parse_page_parameters(const std::vector<std::string>& parameters) {
    OptionsResult result;
    result.error = misuse(parameters, kPageProgram);
    if (result.error.empty()) result.error = parse_parameters(parameters, result.options);
    if (result.error.empty()) result.error = contradiction(result.options, parameters);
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
