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

    // A key typed as `frame` begins joins the schedule, after the ones of its frame; the keys
    // scheduled for later frames belonged to another future and are dropped.
    void type(uint32_t frame, uint8_t scan_code) {
        schedule_.drop_after(frame);
        schedule_.add({frame, scan_code});
    }
    // From the first event again, for a new run of the same timeline.
    void rewind() { next_ = 0; }
    const KeySchedule& schedule() const { return schedule_; }

  private:
    KeySchedule schedule_;
    size_t next_ = 0;
};

}  // namespace retrace
