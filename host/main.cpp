// retrace: the command line, then a headless run or the window.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/headless_host.hpp"
#include "host/host_error.hpp"
#include "host/options.hpp"
#include "host/window_host.hpp"

int main(int argc, char** argv) {
    using namespace retrace;
    const OptionsResult parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "retrace: %s\n", parsed.error.c_str());
        return kExitBadOptions;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    if (options.headless) return run_headless(options);
    return run_in_window(options, demo_main);
}
