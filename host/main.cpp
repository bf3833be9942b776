// retrace: the command line, then a headless run or the window.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/headless_host.hpp"
#include "host/host_error.hpp"
#include "host/options.hpp"
#include "host/window_host.hpp"

namespace {

int run(int argc, char** argv) {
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
        std::printf("retrace %s\n", RETRACE_VERSION);
        return 0;
    }
    if (options.headless) return run_headless(options);
    return run_in_window(options, demo_main);
}

}  // namespace

// The last catch: whatever escapes a run still unwinds, so its unfinished files are removed,
// and ends in one line and exit code 1 rather than an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const retrace::HostError& error) {
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
        return error.exit_code;
    } catch (const std::bad_alloc&) {
        std::fputs("retrace: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "retrace: %s\n", error.what());
    } catch (...) {
        std::fputs("retrace: an unexpected failure ended the run\n", stderr);
    }
    return retrace::kExitEnvironment;
}
