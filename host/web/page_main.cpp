// The page's program: URL parameters as options, then the demo in the canvas.
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/demo.hpp"
#include "host/options.hpp"
#include "host/scene_starts.hpp"
#include "host/web/page_host.hpp"
#include "host/web/page_imports.hpp"
#include "platform/program.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

struct PageOptionsResult {
    PageOptions options;
    std::string error;
};

// The page passes each URL parameter as `--name=value`. The command line's own rules check
// the ones they share, so both take the same values.
PageOptionsResult parse_page_options(const std::vector<std::string>& parameters) {
    PageOptionsResult result;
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
            result.options.stop_at = frame;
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
    result.options.time = parsed.options.time;
    result.options.keys = parsed.options.keys;
    result.options.first_paced_frame = first_frame_of(parsed.options.start_at).value_or(1);
    return result;
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    using namespace retrace;
    const PageOptionsResult parsed =
        parse_page_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        retrace_error(parsed.error.c_str());
        return 2;
    }
    auto host = std::make_unique<PageHost>(parsed.options);
    auto pc = std::make_unique<VirtualPc>(*host);
    pc->boot_to_prompt("retrace");
    host->start(*pc);
    const int code = run_program(*pc, demo_main);
    host->show_final_screen(*pc, code);
}
