// The page's program: URL parameters as options, then the demo in the canvas.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/core/key_text.hpp"
#include "host/core/options.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/front_end_router.hpp"
#include "host/web/page_front_end.hpp"
#include "host/web/page_imports.hpp"

namespace retrace {
namespace {

struct PageOptions {
    RunSettings settings;
    PagePlay play;
    std::string error;
};

// The page passes each URL parameter as `--name=value`; the values follow the command line's
// rules. The command-line parser itself stays out of the page, which it would double in size.
PageOptions parse_page_options(const std::vector<std::string>& parameters) {
    PageOptions result;
    Options options;
    auto refuse = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (const std::string& parameter : parameters) {
        const size_t equals = parameter.find('=');
        const std::string name =
            parameter.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::string value = equals == std::string::npos ? "" : parameter.substr(equals + 1);
        if (name == "time") {
            DosTime time;
            if (!parse_time(value, time))
                return refuse("time wants HH:MM:SS.hh, not '" + value + "'");
            options.time = time;
        } else if (name == "key") {
            KeyEvent event;
            if (!parse_key_event(value, event))
                return refuse("key wants FRAME:CODE such as 120:01, not '" + value + "'");
            options.keys.add(event);
        } else if (name == "start-at") {
            const std::optional<uint32_t> first = first_frame_of(value);
            if (!first) return refuse("start-at wants a scene name, not '" + value + "'");
            result.play.first_paced_frame = *first;
        } else if (name == "stop-at") {
            uint32_t frame = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), frame);
            if (value.empty() || error != std::errc() || end != value.data() + value.size())
                return refuse("stop-at wants a frame number such as 300, not '" + value + "'");
            result.play.stop_at = frame;
        } else if (name == "study") {
            if (value != "" && value != "1" && value != "0")
                return refuse("study wants nothing, 1 or 0, not '" + value + "'");
            result.play.study = value != "0";
        } else {
            return refuse("unknown URL parameter '" + name +
                          "' (the page takes time, key, start-at, stop-at and study)");
        }
    }
    // The text below the canvas is the page's terminal: the final line break hands the
    // program's last line to it. The statistics line is kept as the native --stats prints it.
    result.settings = run_settings(options, true);
    result.settings.stats = true;
    return result;
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    using namespace retrace;
    const PageOptions parsed = parse_page_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        retrace_error(parsed.error.c_str());
        return 2;
    }
    DemoProgram demo;
    PageDevice device;
    FrontEndRouter page(page_play(parsed.play, &demo), device);
    return run_on_host(parsed.settings, page, {}, demo.entry());
}
