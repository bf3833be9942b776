// Every option of every front end, each once: what it takes, what it sets, what it refuses.
#include "host/core/option_list.hpp"

#include <charconv>

#include "driver/scene_table.hpp"
#include "host/core/clip_range.hpp"
#include "host/core/key_text.hpp"
#include "host/core/keys_file.hpp"
#include "host/core/scene_names.hpp"
#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

constexpr uint8_t kEveryProgram = kNativeProgram | kNodeProgram | kPageProgram;
// Rows with this mask, such as --keys, do not exist for the page: there the name is reported as an
// unknown URL parameter.
constexpr uint8_t kCommandLines = kNativeProgram | kNodeProgram;

// Since this never returns, callers can use a parsed value right after the check that guards it.
// The exception ends the reading of the line at this option; Parser::parse and parse_parameters
// catch it and return its message.
[[noreturn]] void refuse(std::string message) {
    throw OptionRefused{std::move(message)};
}

// A frame no run reaches: the longest run, without Escape, ends on the last frame of the
// finale.
void refuse_past_the_end(const char* option, uint32_t frame, const std::string& value) {
    // The bound is inclusive, and frame 0 passes as well: --key needs it for a key that is down
    // before the program starts.
    if (frame > kFramesOfWholeRun)
        refuse(std::string(option) + " wants frames up to " + std::to_string(kFramesOfWholeRun) +
               ", the last of a whole run, not " + shown_value(value));
}

// Hands back the very string it was given, so the check can sit inside an assignment; the caller
// copies it into its field.
const std::string& not_empty(const char* message, const std::string& value) {
    if (value.empty()) refuse(message);
    return value;
}

// The whole text must be the number: "4x", " 4" and "+4" fail, and so does a value too big for
// int. A minus sign is accepted, so callers check the range themselves.
bool parse_int(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Splits at the first x: "1600x1200" gives 1600 and 1200, while "1600x1200x2" fails on the
// characters left after 1200. The outputs are written before the limits are tested, so they mean
// nothing after a false return.
bool parse_size(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string_view::npos && parse_int(text.substr(0, x), width) &&
           parse_int(text.substr(x + 1), height) && width >= 16 && height >= 16 && width <= 7680 &&
           height <= 4320 && width % 2 == 0 && height % 2 == 0;
}

// Parsing goes into a local because parse_time fills the fields one by one; o.time is set only
// when all four are good.
void take_time(Options& o, const std::string& v) {
    DosTime time;
    if (!parse_time(v, time)) refuse("--time wants HH:MM:SS.hh, not " + shown_value(v));
    o.time = time;
}

void take_key(Options& o, const std::string& v) {
    KeyEvent event;
    if (!parse_key_event(v, event))
        refuse("--key wants FRAME:CODE such as 120:01, not " + shown_value(v));
    refuse_past_the_end("--key", event.frame, v);
    // Events of one frame stay in command-line order, so 5:01 followed by 5:81 arrives as a press
    // and then a release.
    o.keys.add(event);
}

void take_keys(Options& o, const std::string& v) {
    // The file's events join those already given by --key in the same schedule, sorted by frame.
    if (const std::string error = read_keys_file(v, o.keys); !error.empty()) refuse(error);
    // This goes over earlier --key events too, but they have passed the same bound, so only a
    // frame from the file can fail here.
    for (const KeyEvent& event : o.keys.events())
        refuse_past_the_end("--keys", event.frame, v);
    o.keys_file = v;
}

// --from and --to: a frame number or a scene, standing for its first or its last frame.
uint32_t clip_end(const char* option, const std::string& v, bool last) {
    // For a scene name, `last` picks which end of the scene is meant, so giving one scene to both
    // --from and --to covers it whole.
    const std::optional<uint32_t> frame = parse_clip_frame(v, last);
    if (!frame)
        refuse(std::string(option) + " wants a frame from 1 to " +
               std::to_string(kFramesOfWholeRun) + " or a scene name, not " + shown_value(v));
    return *frame;
}

void take_shot(Options& o, const std::string& v) {
    // The option may be repeated, so each list is parsed into the same o.shots.
    if (!o.shots.parse(v))
        refuse("--shot wants frame numbers and ranges such as 1,300-310 or all, not " +
               shown_value(v));
    refuse_past_the_end("--shot", o.shots.last_listed(), v);
}

void take_record(Options& o, const std::string& v) {
    // Emptiness is tested first, so that "--record=" is told a name is needed instead of hearing
    // about endings.
    o.record_file = not_empty("--record needs a file name", v);
    if (!is_recordable_name(v))
        refuse(
            "--record wants a name ending in .mp4 (H.264), .mkv (lossless FFV1) or .apng "
            "(animated PNG), not " +
            shown_value(v));
}

// Either value moves record_rate away from kChanges, which is how contradiction() notices that the
// option was given and asks for a video to go with it.
void take_record_rate(Options& o, const std::string& v) {
    if (v == "vga") {
        o.record_rate = RecordRate::kVga;
    } else if (v == "60") {
        o.record_rate = RecordRate::kSixty;
    } else {
        refuse("--record-rate wants vga or 60, not " + shown_value(v));
    }
}

void take_record_size(Options& o, const std::string& v) {
    // The size goes straight into the options. contradiction() looks for --record-size among the
    // arguments, not at these fields, to see whether it was given.
    if (!parse_size(v, o.record_width, o.record_height))
        refuse("--record-size wants WxH with even sizes from 16x16 to 7680x4320, not " +
               shown_value(v));
}

void take_scale(Options& o, const std::string& v) {
    // The lower limit of 1 also keeps 0 free: contradiction() reads a scale other than 0 as one
    // the user asked for.
    if (!parse_int(v, o.scale) || o.scale < 1 || o.scale > 16)
        refuse("--scale wants a whole number from 1 to 16, not " + shown_value(v));
}

void take_start_at(Options& o, const std::string& v) {
    const std::optional<std::string_view> scene = scene_named(v);
    if (!scene)
        refuse("--start-at wants a scene name (" + scene_name_list() + "), not " + shown_value(v));
    // Only a name that scene_named knows may be stored: contradiction() dereferences
    // first_frame_of(o.start_at) without testing it.
    o.start_at = *scene;
}

void take_stop_at(Options& o, const std::string& v) {
    uint32_t frame = 0;
    // Parsed as uint32_t, so from_chars itself refuses a minus sign. Whether the frame comes
    // before the scene of --start-at is checked later, when both are known.
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), frame);
    if (v.empty() || error != std::errc() || end != v.data() + v.size())
        refuse("--stop-at wants a frame number such as 300, not " + shown_value(v));
    refuse_past_the_end("--stop-at", frame, v);
    o.stop_at = frame;
}

void take_refresh(Options& o, const std::string& v) {
    // The match is exact, so "VGA" in capitals is refused.
    if (v == "vga") {
        o.refresh = RefreshPacing::kVga;
    } else if (v == "display") {
        o.refresh = RefreshPacing::kDisplay;
    } else {
        refuse("--refresh wants vga or display, not " + shown_value(v));
    }
}

// In the order --help lists them within each group.
constexpr OptionDefinition kOptions[] = {
    {"--headless", "", OptionGroup::kPlay, kCommandLines, false,
     "no window; a virtual clock, as fast as the machine allows",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"--time", "HH:MM:SS.hh", OptionGroup::kPlay, kEveryProgram, false,
     "the DOS time of day the program reads (default: local time); it seeds the fire", take_time},
    {"--key", "FRAME:CODE", OptionGroup::kPlay, kEveryProgram, true,
     "scan code CODE (two hex digits, 01 Escape down, 81 up) reaches port 60h as frame FRAME "
     "begins; 0:01 holds Escape from the start; repeatable",
     take_key},
    {"--keys", "FILE", OptionGroup::kPlay, kCommandLines, false,
     "FRAME:CODE lines, each as if given by --key", take_keys},
    {"--scale", "N", OptionGroup::kPlay, kNativeProgram, false,
     "initial window size, N times 320x240", take_scale},
    {"--fullscreen", "", OptionGroup::kPlay, kNativeProgram, false,
     "start in fullscreen (Alt+Enter toggles it)",
     [](Options& o, const std::string&) { o.fullscreen = true; }},
    {"--start-at", "SCENE", OptionGroup::kPlay, kNativeProgram | kPageProgram, false,
     "run unseen until SCENE (see below) begins, then play in real time", take_start_at},
    {"--stop-at", "FRAME", OptionGroup::kPlay, kPageProgram, false,
     "run unseen to FRAME and hold it on screen", take_stop_at},
    {"--refresh", "vga|display", OptionGroup::kPlay, kNativeProgram, false,
     "pace retraces at 70.086 Hz (default) or by the display", take_refresh},
    {"--exit-at-end", "", OptionGroup::kPlay, kNativeProgram, false,
     "do not keep the final DOS screen open after the program ends",
     [](Options& o, const std::string&) { o.exit_at_end = true; }},
    {"--keys-out", "FILE", OptionGroup::kPlay, kNativeProgram, false,
     "write the keys the window run delivered as FRAME:CODE lines",
     [](Options& o, const std::string& v) {
         // An empty name would read as no --keys-out at all, and contradiction() would then let it
         // pass beside --headless.
         o.keys_out_file = not_empty("--keys-out needs a file name", v);
     }},
    {"--frame-times", "FILE", OptionGroup::kPlay, kNativeProgram, false,
     "write when each real-time retrace began and was presented, and what it updated",
     [](Options& o, const std::string& v) {
         // Refused when empty for the same reason as --keys-out: emptiness is how a missing
         // --frame-times is recognised.
         o.frame_times_file = not_empty("--frame-times needs a file name", v);
     }},
    {"--shot", "LIST", OptionGroup::kOutputs, kNativeProgram, true,
     "write frames as PNG: numbers and ranges (1,300-310) or all; repeatable", take_shot},
    {"--shot-dir", "DIR", OptionGroup::kOutputs, kNativeProgram, false,
     "where shots go (default .), named frame-NNNNN.png, and F12 screenshots (default: the "
     "pictures folder, under retrace/)",
     [](Options& o, const std::string& v) {
         o.shot_dir = not_empty("--shot-dir needs a directory", v);
     }},
    {"--record", "FILE", OptionGroup::kOutputs, kNativeProgram, false,
     "encode every frame into FILE: .mp4 or .mkv through ffmpeg, .apng an animated PNG",
     take_record},
    {"--record-size", "WxH", OptionGroup::kOutputs, kNativeProgram, false,
     "size of the recorded picture (default 1600x1200, .apng 640x480)", take_record_size},
    {"--record-rate", "vga|60", OptionGroup::kOutputs, kNativeProgram, false,
     "a constant rate for editors and upload sites: every retrace at 70.086 Hz, or 60 frames a "
     "second (default: each change at its own time)",
     take_record_rate},
    {"--from", "FRAME|SCENE", OptionGroup::kOutputs, kNativeProgram, false,
     "headless: the first frame --record, --frame-crc and --shot all take, a number or a "
     "scene's first frame",
     [](Options& o, const std::string& v) { o.clip.first = clip_end("--from", v, false); }},
    {"--to", "FRAME|SCENE", OptionGroup::kOutputs, kNativeProgram, false,
     "headless: the last frame --record, --frame-crc and --shot all take, a number or a "
     "scene's last frame",
     [](Options& o, const std::string& v) { o.clip.last = clip_end("--to", v, true); }},
    {"--frame-crc", "FILE", OptionGroup::kOutputs, kCommandLines, false,
     "headless: one line per frame, its number and the CRC-32 of its colours as --shot "
     "stores them (compare runs or builds)",
     [](Options& o, const std::string& v) {
         // A name here also counts as an output for --from and --to, which clip_error refuses when
         // there is nothing to clip.
         o.frame_crc_file = not_empty("--frame-crc needs a file name", v);
     }},
    {"--stats", "", OptionGroup::kOutputs, kCommandLines, false,
     "print frames=N polls=P exit=C on stderr at the end",
     [](Options& o, const std::string&) { o.stats = true; }},
    {"--study", "", OptionGroup::kStudy, kNativeProgram | kPageProgram, false,
     "start paused on the first frame in study mode (F9 in the window)",
     [](Options& o, const std::string&) { o.study = true; }},
    {"--inspect", "FRAME[:X,Y]", OptionGroup::kStudy, kNativeProgram, false,
     "headless: one line of facts about FRAME on stderr, with X,Y where that pixel came from; "
     "the run stops after it",
     [](Options& o, const std::string& v) {
         // A local request, since a failed parse can leave it half filled.
         InspectRequest request;
         if (!parse_inspect_target(v, request))
             refuse("--inspect wants FRAME or FRAME:X,Y (frames 1 to " +
                    std::to_string(kFramesOfWholeRun) + ", X,Y in the picture), not " +
                    shown_value(v));
         // Its `against` is still unset here; parse_options copies o.against in after the whole
         // line is read, so --against may stand before or after --inspect.
         o.inspect = request;
     }},
    {"--against", "FRAME", OptionGroup::kStudy, kNativeProgram, false,
     "with --inspect: count the pixels and DAC entries that differ from FRAME",
     [](Options& o, const std::string& v) {
         uint32_t frame = 0;
         if (!parse_inspect_frame(v, frame))
             refuse("--against wants a frame from 1 to " + std::to_string(kFramesOfWholeRun) +
                    ", not " + shown_value(v));
         // Kept apart from the request so that contradiction() can refuse --against without
         // --inspect.
         o.against = frame;
     }},
    {"--help", "", OptionGroup::kGeneral, kCommandLines, false, "show this help",
     [](Options& o, const std::string&) { o.help = true; }},
    {"--version", "", OptionGroup::kGeneral, kCommandLines, false, "show the version",
     [](Options& o, const std::string&) { o.version = true; }},
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep pointers
// to its rows. definition_of returns the first row with a matching name, so a name must appear
// once.
std::span<const OptionDefinition> option_list() {
    return kOptions;
}

}  // namespace retrace
