// The page's program: URL parameters as options, then the demo in the canvas.
#include <charconv>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/web/page_front_end.hpp"
#include "host/web/page_imports.hpp"

namespace retrace {
namespace {

struct PageOptions {
    RunSettings settings;
    PagePlay play;
    std::string error;
};

// The page passes each URL parameter as `--name=value`. The command line's own rules check
// the ones they share, so both take the same values.
PageOptions parse_page_options(const std::vector<std::string>& parameters) {
    PageOptions result;
    std::vector<std::string> shared;
    for (const std::string& parameter : parameters) {
        const size_t equals = parameter.find('=');
        const std::string name =
            parameter.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::string value = equals == std::string::npos ? "" : parameter.substr(equals + 1);
        if (name == "stop-at") {
            uint32_t frame = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), frame);
            if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
                result.error = "stop-at wants a frame number such as 300, not '" + value + "'";
                return result;
            }
            result.play.stop_at = frame;
        } else if (name == "time" || name == "key" || name == "start-at") {
            shared.push_back(parameter);
        } else {
            result.error = "unknown URL parameter '" + name +
                           "' (the page takes time, key, start-at and stop-at)";
            return result;
        }
    }
    const OptionsResult parsed = parse_options(shared);
    if (!parsed.error.empty()) {
        // "--time wants ..." reads "time wants ..." for a URL parameter; the page has no --help.
        result.error = parsed.error.substr(parsed.error.rfind("--", 0) == 0 ? 2 : 0);
        if (const size_t help = result.error.find(" (see --help)"); help != std::string::npos)
            result.error.erase(help, 13);
        return result;
    }
    // The text below the canvas is the page's terminal: the final line break hands the
    // program's last line to it. The statistics line is kept as the native --stats prints it.
    result.settings = run_settings(parsed.options, true);
    result.settings.stats = true;
    result.play.first_paced_frame = first_frame_of(parsed.options.start_at).value_or(1);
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
    PageFrontEnd page(parsed.play);
    return run_on_host(parsed.settings, page, {}, demo_main);
}
