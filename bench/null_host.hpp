// A host for benchmarks: retraces come and go unseen, the console goes nowhere, time is fixed.
#pragma once

#include "platform/machine_host.hpp"

namespace retrace {

class NullHost : public MachineHost {
  public:
    explicit NullHost(DosTime time = {}) : time_(time) {}
    void vertical_retrace(VirtualPc&, uint32_t) override {}
    DosTime time_of_day() override { return time_; }
    void console_output(char) override {}

  private:
    DosTime time_;
};

}  // namespace retrace
