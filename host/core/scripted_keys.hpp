// Delivers the scheduled key events to port 60h as their frames begin.
#pragma once

#include <cstddef>

#include "host/core/key_schedule.hpp"
#include "platform/keyboard_port.hpp"

namespace retrace {

class ScriptedKeys {
  public:
    explicit ScriptedKeys(KeySchedule schedule) : schedule_(std::move(schedule)) {}
    // Every event for a frame up to `frame` not delivered yet, in order.
    void deliver_due(KeyboardPort& port, uint32_t frame) {
        const auto& events = schedule_.events();
        while (next_ < events.size() && events[next_].frame <= frame) {
            port.deliver(events[next_++].scan_code);
        }
    }

  private:
    KeySchedule schedule_;
    size_t next_ = 0;
};

}  // namespace retrace
