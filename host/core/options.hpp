// The command line of retrace: what the user asked for, checked before any frame runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/clip_range.hpp"
#include "host/core/frame_list.hpp"
#include "host/core/inspect_request.hpp"
#include "host/core/key_schedule.hpp"
#include "platform/machine_host.hpp"

namespace retrace {

enum class RefreshPacing { kVga, kDisplay };
// Which frames a video gets: the changed ones at their own times (the default), every retrace at
// 70.086 Hz, or 60 a second, each the picture a 60 Hz display shows then.
enum class RecordRate { kChanges, kVga, kSixty };

// The programs that read options, each a subset of the one list: the native program, the Node
// program and the page, whose URL parameters are its options.
enum OptionProgram : uint8_t { kNativeProgram = 1, kNodeProgram = 2, kPageProgram = 4 };

struct Options {
    bool headless = false;
    std::optional<DosTime> time;
    KeySchedule keys;
    std::string keys_file;  // --keys, an input no output may overwrite
    FrameList shots;
    std::optional<std::string> shot_dir;  // --shot goes to . and F12 to pictures without it
    bool stats = false;
    std::string record_file;
    ClipRange clip;  // --from and --to
    RecordRate record_rate = RecordRate::kChanges;
    int record_width = 0;  // 0: the format's own size, 640x480 for .apng, else 1600x1200
    int record_height = 0;
    int scale = 0;  // 0: a size that fits the display
    bool fullscreen = false;
    std::string start_at;             // a scene name as the scene table spells it
    std::optional<uint32_t> stop_at;  // the page: run unseen to this frame and hold it
    RefreshPacing refresh = RefreshPacing::kVga;
    bool exit_at_end = false;
    std::string frame_times_file;
    std::string frame_crc_file;
    std::string keys_out_file;
    bool study = false;
    std::optional<InspectRequest> inspect;  // its `against` is --against's
    std::optional<uint32_t> against;
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line is good
};

// Checks `arguments` against the options `program` (native or Node) takes, then refuses what
// could have no effect: a frame past the longest run, --record-size without --record, and the
// like.
OptionsResult parse_options(const std::vector<std::string>& arguments,
                            OptionProgram program = kNativeProgram);

// The same for the page, whose URL parameters come as `--name=value`: a flag's value may be
// empty or 1 (given) or 0 (not given).
OptionsResult parse_page_parameters(const std::vector<std::string>& parameters);

// The value of --time (HH:MM:SS.hh), for front ends that take it other than from a command
// line (--key's is parse_key_event). False when `text` is not one.
bool parse_time(std::string_view text, DosTime& time);
// `time` as --time takes it, HH:MM:SS.hh, for a run started again with the same time of day.
std::string time_text(const DosTime& time);

// --help of `program`, grouped and within 80 columns.
std::string usage_text(OptionProgram program = kNativeProgram);
std::string version_text();

enum class RecordFormat { kNone, kMp4, kMatroska, kApng };

// What `path`'s extension (any case) records to: .mp4, .mkv or .apng.
RecordFormat record_format_of(const std::string& path);
inline bool is_recordable_name(const std::string& path) {
    return record_format_of(path) != RecordFormat::kNone;
}

}  // namespace retrace
