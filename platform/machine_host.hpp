// What the virtual PC asks of the host it runs on: pacing, the time of day and a console.
#pragma once

#include <cstdint>

namespace retrace {

class VirtualPc;

struct DosTime {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

class MachineHost {
  public:
    virtual ~MachineHost() = default;
    // Vertical retrace `frame` (counted from 1) begins. The host waits for it on its clock,
    // presents the frame as the adapter holds it now and delivers the keys that arrived.
    virtual void vertical_retrace(VirtualPc& pc, uint32_t frame) = 0;
    virtual DosTime time_of_day() = 0;
    // One character the program printed through DOS.
    virtual void console_output(char character) = 0;
};

}  // namespace retrace
