// The Node program: the WebAssembly demo on the virtual clock, with the headless run's options.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/demo.hpp"
#include "host/core/host_error.hpp"
#include "host/core/host_run.hpp"
#include "host/core/options.hpp"
#include "host/output/output_names.hpp"
#include "host/shots/frame_crc_list.hpp"

namespace retrace {
namespace {

// emscripten's own isatty answers yes for any standard stream; Node knows the truth.
bool stdout_is_terminal() {
    // EM_ASM_INT hands back only an integer, so the script turns Node's boolean into 1 or 0;
    // descriptor 1 is standard output.
    return EM_ASM_INT({ return require('tty').isatty(1) ? 1 : 0; }) != 0;
}

int run(const std::vector<std::string>& arguments) {
    const OptionsResult parsed = parse_options(arguments, kNodeProgram);
    if (!parsed.error.empty()) throw HostError{parsed.error, kExitBadOptions};
    const Options& options = parsed.options;
    // Help and version return 0 here, before the output names are checked or a CRC list is made.
    if (options.help) {
        std::fputs(usage_text(kNodeProgram).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    // A clash ends the run with the same exit code as a bad option, before the list below is
    // constructed.
    if (const std::string clash = check_output_names(options); !clash.empty())
        throw HostError{clash, kExitBadOptions};
    // Owns the list while `outputs` holds a bare pointer to it, so it must outlive run_headless;
    // with no CRC file named, `outputs` stays empty.
    std::unique_ptr<FrameCrcList> crcs;
    std::vector<FrameOutput*> outputs;
    if (!options.frame_crc_file.empty()) {
        crcs = std::make_unique<FrameCrcList>(options.frame_crc_file);
        outputs.push_back(crcs.get());
    }
    return run_headless(run_settings(options, stdout_is_terminal()), demo_main, outputs);
}

}  // namespace
}  // namespace retrace

int main(int argc, char** argv) {
    try {
        // Skips the program's own name: an argc of 3 gives two arguments.
        return retrace::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const retrace::HostError& error) {
        return retrace::report_host_error(error);
    }
}
