// A host for benchmarks: retraces come and go unseen, the console goes nowhere.
#pragma once

#include "platform/machine_host.hpp"

namespace retrace {

class NullHost : public MachineHost {
  public:
    void vertical_retrace(VirtualPc&, uint32_t) override {}
    DosTime time_of_day() override { return {}; }
    void console_output(char) override {}
};

}  // namespace retrace
