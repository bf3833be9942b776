// One run of a program on the virtual PC, the same for every front end.
#include "host/core/host_run.hpp"

#include <cstdio>
#include <memory>

#include "host/core/run_report.hpp"
#include "host/core/scripted_keys.hpp"
#include "host/core/shown_value.hpp"
#include "host/core/time_of_day.hpp"

namespace retrace {
namespace {

// What outlives a seek: the key timeline, the time of day, what the user has seen.
struct RunMemory : RunSoFar {
    explicit RunMemory(const RunSettings& settings)
        : key_timeline(settings.keys), time(settings.pinned_time) {}

    RunSettings repeat() override {
        if (!time) time = retrace::time_of_day(std::nullopt);
        RunSettings repeated;
        repeated.pinned_time = time;
        repeated.keys = keys();
        repeated.console = false;
        return repeated;
    }
    KeySchedule keys() const override { return key_timeline.timeline(); }

    ScriptedKeys key_timeline;
    std::optional<DosTime> time;
    uint32_t next_capture = 0;    // the first frame the outputs have not seen
    size_t characters_shown = 0;  // of the program's console output
    bool ended = false;
    bool committed = false;
    std::string stats;  // --stats' line, printed once the files are in place
};

// Every file is finished and verified: only now does any replace the user's. Then what was
// written where, and --stats.
void commit_files(const RunSettings& settings, FrontEnd& front_end,
                  std::span<FrameOutput* const> outputs, RunMemory& memory) {
    for (FrameOutput* output : outputs)
        output->commit();
    if (settings.keys_out != nullptr) settings.keys_out->commit();
    front_end.commit_files();
    memory.committed = true;
    for (const FrameOutput* output : outputs)
        output->report();
    std::fputs(memory.stats.c_str(), stderr);
}

class Host : public MachineHost {
  public:
    Host(const RunSettings& settings, FrontEnd& front_end, std::span<FrameOutput* const> outputs,
         RunMemory& memory)
        : settings_(settings), front_end_(front_end), outputs_(outputs), memory_(memory) {
        typed_.reserve(64);
        memory_.key_timeline.rewind();
    }

    void start(VirtualPc& pc) {
        front_end_.start(pc);
        capture(pc, 0);
        memory_.key_timeline.deliver_due(pc.keyboard(), 0);
    }

    void vertical_retrace(VirtualPc& pc, uint32_t frame) override {
        front_end_.retrace(pc, frame);
        if (ended_) return;
        capture(pc, frame);
        // The clip is whole: the run ends here as the user's closing ends it.
        if (frame == settings_.clip.last) throw RunClosed{};
        typed_.clear();
        front_end_.take_input(frame, typed_);
        for (const uint8_t code : typed_)
            memory_.key_timeline.type(frame, code);
        memory_.key_timeline.deliver_due(pc.keyboard(), frame);
    }

    DosTime time_of_day() override {
        if (!memory_.time) memory_.time = retrace::time_of_day(std::nullopt);
        return *memory_.time;
    }

    void console_output(char character) override {
        if (!settings_.console) return;
        if (++characters_printed_ > memory_.characters_shown) {
            std::fputc(character, stdout);
            memory_.characters_shown = characters_printed_;
        }
    }

    // The program's end, or the user's: outputs kept, the program's output closed, stats.
    // After a seek the program ends again; what the end reports is reported once.
    void end(const VirtualPc& pc, int code) {
        ended_ = true;
        front_end_.run_ended();
        if (memory_.ended) return;
        memory_.ended = true;
        if (memory_.next_capture <= settings_.clip.first) {
            throw HostError{"the run ended at frame " + std::to_string(pc.frames()) +
                                ", before frame " + std::to_string(settings_.clip.first) +
                                " of --from; nothing was written",
                            kExitBadOptions};
        }
        if (settings_.console) flush_program_output(settings_.stdout_is_terminal);
        for (FrameOutput* output : outputs_)
            output->finish();
        if (settings_.console) end_program_output(settings_.stdout_is_terminal);
        if (settings_.stats) memory_.stats = stats_line(pc, code);
        // The files are whole when the program ends, though a window may stay open; the key
        // timeline alone is whole only when the window closes, and the others wait for it.
        if (settings_.keys_out == nullptr) commit_files(settings_, front_end_, outputs_, memory_);
    }

    bool ended() const { return ended_; }

  private:
    void capture(const VirtualPc& pc, uint32_t frame) {
        if (frame < memory_.next_capture || !settings_.clip.contains(frame)) return;
        memory_.next_capture = frame + 1;
        for (FrameOutput* output : outputs_)
            output->capture(pc, frame);
    }

    const RunSettings& settings_;
    FrontEnd& front_end_;
    std::span<FrameOutput* const> outputs_;
    RunMemory& memory_;
    std::vector<uint8_t> typed_;
    size_t characters_printed_ = 0;
    bool ended_ = false;
};

}  // namespace

int run_on_host(const RunSettings& settings, FrontEnd& front_end,
                std::span<FrameOutput* const> outputs, ProgramEntry entry) {
    auto memory = std::make_unique<RunMemory>(settings);
    front_end.follow(*memory);
    try {
        for (FrameOutput* output : outputs)
            output->open();
        int code = 0;
        for (bool running = true; running;) {
            auto host = std::make_unique<Host>(settings, front_end, outputs, *memory);
            auto pc = std::make_unique<VirtualPc>(*host);
            pc->boot_to_prompt("retrace");
            try {
                host->start(*pc);
                code = run_program(*pc, entry);
                host->end(*pc, code);
                while (front_end.keep_showing())
                    pc->run_one_retrace();
                running = false;
            } catch (const RunClosed&) {
                if (!host->ended()) host->end(*pc, code);
                running = false;
            } catch (const SeekTo&) {
            }
        }
        if (!memory->committed) {
            if (settings.keys_out != nullptr) settings.keys_out->write(memory->keys());
            commit_files(settings, front_end, outputs, *memory);
        }
        return code;
    } catch (const HostError& error) {
        for (FrameOutput* output : outputs)
            output->abandon();
        front_end.abandon_files();
        return report_host_error(error);
    }
}

RunSettings run_settings(const Options& options, bool stdout_is_terminal) {
    return {.pinned_time = options.time,
            .keys = options.keys,
            .stats = options.stats,
            .stdout_is_terminal = stdout_is_terminal,
            .clip = options.clip};
}

int run_headless(const RunSettings& settings, ProgramEntry entry,
                 std::span<FrameOutput* const> outputs) {
    FrontEnd virtual_clock;
    return run_on_host(settings, virtual_clock, outputs, entry);
}

int report_host_error(const HostError& error) {
    std::fflush(stdout);
    print_host_message(error.message);
    return error.exit_code;
}

void print_host_message(std::string_view message) {
    // Each line of the message made printable: a value it quotes cannot move the cursor.
    std::string text = "retrace: ";
    for (size_t start = 0; start <= message.size();) {
        size_t end = message.find('\n', start);
        if (end == std::string_view::npos) end = message.size();
        text += printable_text(message.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    std::fputs(text.c_str(), stderr);
}

}  // namespace retrace
