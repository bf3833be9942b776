// A host for tests: scripted keys, a fixed time, the console captured, frames kept on request.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/key_schedule.hpp"
#include "host/core/scripted_keys.hpp"
#include "platform/machine_host.hpp"
#include "platform/program.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace::testing {

class TestHost : public MachineHost {
  public:
    explicit TestHost(KeySchedule keys = {}, DosTime time = {9, 5, 30, 25})
        : keys_(std::move(keys)), time_(time) {}

    void vertical_retrace(VirtualPc& pc, uint32_t frame) override {
        if (on_retrace) on_retrace(pc, frame);
        keys_.deliver_due(pc.keyboard(), frame);
    }
    DosTime time_of_day() override { return time_; }
    void console_output(char character) override { console += character; }

    void start(VirtualPc& pc) { keys_.deliver_due(pc.keyboard(), 0); }

    std::string console;
    // Called as each retrace begins, before that frame's keys arrive.
    std::function<void(VirtualPc&, uint32_t)> on_retrace;

  private:
    ScriptedKeys keys_;
    DosTime time_;
};

// A whole run of a program on a fresh machine, as the headless host makes it.
struct RunResult {
    int exit_code = -1;
    uint32_t frames = 0;
    uint64_t polls = 0;
    std::string console;
};

inline KeySchedule keys_of(std::initializer_list<KeyEvent> events) {
    KeySchedule schedule;
    for (const KeyEvent& event : events)
        schedule.add(event);
    return schedule;
}

inline RunResult run_on_fresh_pc(ProgramEntry entry, KeySchedule keys = {},
                                 std::function<void(VirtualPc&, uint32_t)> on_retrace = {}) {
    TestHost host(std::move(keys));
    host.on_retrace = std::move(on_retrace);
    auto pc = std::make_unique<VirtualPc>(host);
    pc->boot_to_prompt("retrace");
    host.start(*pc);
    RunResult result;
    result.exit_code = run_program(*pc, entry);
    result.frames = pc->frames();
    result.polls = pc->keyboard().reads();
    result.console = host.console;
    return result;
}

}  // namespace retrace::testing
