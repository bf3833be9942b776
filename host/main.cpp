// retrace: the command line, the outputs it asks for, then a headless run or the window.
#include <unistd.h>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/core/host_error.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/core/shown_value.hpp"
#include "host/output/interruption.hpp"
#include "host/output/output_names.hpp"
#include "host/output/standard_streams.hpp"
#include "host/shots/frame_crc_list.hpp"
#include "host/shots/shot_writer.hpp"
#include "host/study/frame_inspector.hpp"
#include "host/study/study_keys_help.hpp"
#ifdef RETRACE_HAS_RECORDER
#include "host/record/recording.hpp"
#endif
#ifdef RETRACE_HAS_WINDOW
#include "host/window/window_module_loader.hpp"
#endif

namespace {

// A bad option's message is one line, whatever the value it quotes holds.
int refuse(const std::string& what) {
    std::fprintf(stderr, "retrace: %s\n", retrace::printable_text(what).c_str());
    return retrace::kExitBadOptions;
}

}  // namespace

static int run(int argc, char** argv) {
    using namespace retrace;
    const OptionsResult parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return refuse(parsed.error);
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs((usage_text() + study_keys_help()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    if (const std::string clash = check_output_names(options); !clash.empty()) return refuse(clash);
#ifndef RETRACE_HAS_WINDOW
    if (!options.headless)
        return refuse("this build has no window; use --headless (with --shot or --record)");
#endif

    const EndCleanlyOnSignals signals;
    // Each output is made only when asked for, on the heap: they hold buffers of up to 300 KB,
    // which an empty std::optional on the stack would still have zeroed, page by page.
    std::vector<FrameOutput*> outputs;
    std::unique_ptr<ShotWriter> shots;
    if (!options.shots.empty()) {
        shots = std::make_unique<ShotWriter>(options.shots, options.shot_dir.value_or("."));
        outputs.push_back(shots.get());
    }
#ifdef RETRACE_HAS_RECORDER
    std::unique_ptr<Recording> recording;
    if (!options.record_file.empty()) {
        recording = std::make_unique<Recording>(options);
        outputs.push_back(recording.get());
    }
#else
    if (!options.record_file.empty()) return refuse("this build cannot record video (--record)");
#endif

    // Finished after the video, whose check is the one most likely to fail the run.
    std::unique_ptr<FrameCrcList> frame_crcs;
    if (!options.frame_crc_file.empty()) {
        frame_crcs = std::make_unique<FrameCrcList>(options.frame_crc_file);
        outputs.push_back(frame_crcs.get());
    }

    int code = 0;
#ifdef RETRACE_HAS_WINDOW
    if (!options.headless) code = run_in_window_module(options, outputs);
#endif
    if (options.headless) {
        const RunSettings settings = run_settings(options, isatty(STDOUT_FILENO) != 0);
        code = options.inspect ? run_inspect(settings, *options.inspect, outputs)
                               : run_headless(settings, demo_main, outputs);
    }
    // An early end (Escape, a closed window) is the user's, but shots asked for and not taken
    // are not a success: the ones taken stay.
    const std::string unreached = shots && code == 0 ? shots->unreached() : "";
    if (!unreached.empty()) {
        std::fprintf(stderr, "retrace: %s\n", unreached.c_str());
        return kExitEnvironment;
    }
    return code;
}

// The last catch: whatever escapes a run still unwinds, so its unfinished files are removed,
// and ends in one line and exit code 1 rather than an abort.
int main(int argc, char** argv) {
    if (!retrace::open_closed_standard_streams()) return retrace::kExitEnvironment;
    try {
        return run(argc, argv);
    } catch (const retrace::HostError& error) {
        retrace::print_host_message(error.message);
        return error.exit_code;
    } catch (const std::bad_alloc&) {
        std::fputs("retrace: out of memory\n", stderr);
    } catch (const std::exception& error) {
        retrace::print_host_message(error.what());
    } catch (...) {
        std::fputs("retrace: an unexpected failure ended the run\n", stderr);
    }
    return retrace::kExitEnvironment;
}
