// The page's program: URL parameters as options, then the demo in the canvas.
#include <string>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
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

// The page passes each URL parameter as `--name=value`: the page's options of the one list.
PageOptions parse_page_options(const std::vector<std::string>& parameters) {
    PageOptions result;
    const OptionsResult parsed = parse_page_parameters(parameters);
    result.error = parsed.error;
    const Options& options = parsed.options;
    if (!options.start_at.empty())
        result.play.first_paced_frame = *first_frame_of(options.start_at);
    result.play.stop_at = options.stop_at;
    result.play.study = options.study;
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
