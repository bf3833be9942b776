// The page's recorder, in a worker: the page's run again on the virtual clock, its clip encoded.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "driver/demo.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/web/page_recording.hpp"
#include "host/web/record_imports.hpp"

namespace retrace {
namespace {

bool parse_number(std::string_view text, uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// FIRST and LAST frames of the clip (0 for the run's own start or end), then the options that
// make the page's run again: its time of day and its whole key timeline, as --time and --key.
int record(const std::vector<std::string>& arguments) {
    ClipRange clip;
    if (arguments.size() < 2 || !parse_number(arguments[0], clip.first) ||
        !parse_number(arguments[1], clip.last) || (clip.last != 0 && clip.last < clip.first)) {
        retrace_record_failed("the page asked for a recording it cannot describe");
        return 2;
    }
    const OptionsResult parsed =
        parse_page_parameters(std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    if (!parsed.error.empty()) {
        retrace_record_failed(parsed.error.c_str());
        return 2;
    }
    RunSettings settings = run_settings(parsed.options, false);
    settings.clip = clip;
    PageRecording recording(clip.frames_of_whole_run());
    FrameOutput* outputs[] = {&recording};
    const int code = run_headless(settings, demo_main, outputs);
    // A run that fails, or ends before the clip's first frame, finishes no clip.
    if (!recording.finished()) {
        retrace_record_failed("the run ended before its clip began");
        return code;
    }
    retrace_record_end(recording.frames(), code);
    return code;
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    return retrace::record(std::vector<std::string>(argv + 1, argv + argc));
}
