// One run of a program on the virtual PC, the same for every front end.
#include "host/core/host_run.hpp"

#include <cstdio>
#include <memory>

#include "host/core/run_report.hpp"
#include "host/core/scripted_keys.hpp"
#include "host/core/time_of_day.hpp"

namespace retrace {
namespace {

class Host : public MachineHost {
  public:
    Host(const RunSettings& settings, FrontEnd& front_end, std::span<FrameOutput* const> outputs)
        : settings_(settings), front_end_(front_end), outputs_(outputs), keys_(settings.keys) {
        typed_.reserve(64);
    }

    void start(VirtualPc& pc) {
        front_end_.start(pc);
        for (FrameOutput* output : outputs_)
            output->capture(pc, 0);
        keys_.deliver_due(pc.keyboard(), 0);
    }

    void vertical_retrace(VirtualPc& pc, uint32_t frame) override {
        front_end_.retrace(pc, frame);
        if (ended_) return;
        for (FrameOutput* output : outputs_)
            output->capture(pc, frame);
        typed_.clear();
        front_end_.take_input(frame, typed_);
        keys_.deliver_due(pc.keyboard(), frame);
        for (const uint8_t code : typed_)
            pc.keyboard().deliver(code);
    }

    DosTime time_of_day() override { return retrace::time_of_day(settings_.pinned_time); }
    void console_output(char character) override { std::fputc(character, stdout); }

    // The program's end, or the user's: outputs kept, the program's output closed, stats.
    void end(const VirtualPc& pc, int code) {
        ended_ = true;
        flush_program_output(settings_.stdout_is_terminal);
        for (FrameOutput* output : outputs_)
            output->finish();
        front_end_.run_ended();
        end_program_output(settings_.stdout_is_terminal);
        for (const FrameOutput* output : outputs_)
            output->report();
        if (settings_.stats) print_stats(pc, code);
    }

    bool ended() const { return ended_; }

  private:
    const RunSettings& settings_;
    FrontEnd& front_end_;
    std::span<FrameOutput* const> outputs_;
    ScriptedKeys keys_;
    std::vector<uint8_t> typed_;
    bool ended_ = false;
};

}  // namespace

int run_on_host(const RunSettings& settings, FrontEnd& front_end,
                std::span<FrameOutput* const> outputs, ProgramEntry entry) {
    auto host = std::make_unique<Host>(settings, front_end, outputs);
    try {
        for (FrameOutput* output : outputs)
            output->open();
        auto pc = std::make_unique<VirtualPc>(*host);
        pc->boot_to_prompt("retrace");
        int code = 0;
        try {
            host->start(*pc);
            code = run_program(*pc, entry);
            host->end(*pc, code);
            while (front_end.keep_showing())
                pc->run_one_retrace();
        } catch (const RunClosed&) {
            if (!host->ended()) host->end(*pc, code);
        }
        return code;
    } catch (const HostError& error) {
        for (FrameOutput* output : outputs)
            output->abandon();
        return report_host_error(error);
    }
}

RunSettings run_settings(const Options& options, bool stdout_is_terminal) {
    return {.pinned_time = options.time,
            .keys = options.keys,
            .stats = options.stats,
            .stdout_is_terminal = stdout_is_terminal};
}

int run_headless(const RunSettings& settings, ProgramEntry entry,
                 std::span<FrameOutput* const> outputs) {
    FrontEnd virtual_clock;
    return run_on_host(settings, virtual_clock, outputs, entry);
}

int report_host_error(const HostError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "retrace: %s\n", error.message.c_str());
    return error.exit_code;
}

}  // namespace retrace
