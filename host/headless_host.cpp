// Headless runs: shots, recording, scripted keys and statistics on the virtual clock.
#include "host/headless_host.hpp"

#include <cstdio>
#include <memory>

#include "driver/demo.hpp"
#include "host/host_error.hpp"
#include "host/output/interruption.hpp"
#include "host/run_report.hpp"
#include "host/time_of_day.hpp"
#include "platform/program.hpp"

namespace retrace {

// The recording takes nothing from the options here; run_headless opens it later with its own
// call.
HeadlessHost::HeadlessHost(const Options& options)
    : pinned_time_(options.time),
      keys_(options.keys),
      shots_(options.shots, options.shot_dir),
      frame_crcs_(options.frame_crc_file) {}

void HeadlessHost::start(VirtualPc& pc) {
    vertical_retrace(pc, 0);
}

// The outputs capture the frame before its keys are delivered, so a key due at frame N arrives
// after picture N is taken.
void HeadlessHost::vertical_retrace(VirtualPc& pc, uint32_t frame) {
    shots_.capture(pc, frame);
    recording_.capture(pc, frame);
    frame_crcs_.capture(pc, frame);
    keys_.deliver_due(pc.keyboard(), frame);
}

DosTime HeadlessHost::time_of_day() {
    return retrace::time_of_day(pinned_time_);
}

void HeadlessHost::console_output(char character) {
    std::fputc(character, stdout);
}

int run_headless(const Options& options) {
    // Declared outside the try so that the handler can still reach the recording; it stays null if
    // the constructor throws.
    std::unique_ptr<HeadlessHost> host;
    // In place before any output is opened, so a signal during the run finds the handler ready.
    const EndCleanlyOnSignals signals;
    try {
        host = std::make_unique<HeadlessHost>(options);
        host->shots().check_directory();
        host->recording().open(options);
        auto pc = std::make_unique<VirtualPc>(*host);
        pc->boot_to_prompt("retrace");
        host->start(*pc);
        const int code = run_program(*pc, demo_main);
        flush_program_output();
        host->recording().finish();
        // Reached only if the recording finished without throwing; otherwise the checksum list is
        // not committed.
        host->frame_crcs().commit();
        end_program_output();
        host->recording().report();
        if (options.stats) print_stats(*pc, code);
        return code;
    } catch (const HostError& error) {
        if (host) host->recording().abandon();
        // Pushes out the program's text first, so that the error message follows it when both go
        // to one terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
        return error.exit_code;
    }
}

}  // namespace retrace
