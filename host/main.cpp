// retrace: the command line, the outputs it asks for, then a headless run or the window.
#include <unistd.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/core/host_error.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/shots/shot_writer.hpp"
#ifdef RETRACE_HAS_RECORDER
#include "host/record/recording.hpp"
#endif
#ifdef RETRACE_HAS_WINDOW
#include "host/window/window_module_loader.hpp"
#endif

namespace {

int refuse(const char* what) {
    std::fprintf(stderr, "retrace: %s\n", what);
    return retrace::kExitBadOptions;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace retrace;
    const OptionsResult parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return refuse(parsed.error.c_str());
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
#ifndef RETRACE_HAS_WINDOW
    if (!options.headless)
        return refuse("this build has no window; use --headless (with --shot or --record)");
#endif

    ShotWriter shots(options.shots, options.shot_dir.value_or("."));
    std::vector<FrameOutput*> outputs{&shots};
#ifdef RETRACE_HAS_RECORDER
    std::optional<Recording> recording;
    if (!options.record_file.empty()) {
        recording.emplace(options.record_file, options.record_width, options.record_height);
        outputs.push_back(&*recording);
    }
#else
    if (!options.record_file.empty()) return refuse("this build cannot record video (--record)");
#endif

#ifdef RETRACE_HAS_WINDOW
    if (!options.headless) return run_in_window_module(options, demo_main, outputs);
#endif
    return run_headless(run_settings(options, isatty(STDOUT_FILENO) != 0), demo_main, outputs);
}
