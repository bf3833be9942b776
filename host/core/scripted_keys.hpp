// Delivers the scheduled key events to port 60h as their frames begin.
#pragma once

#include <cstddef>

#include "host/core/key_schedule.hpp"
#include "platform/keyboard_port.hpp"

namespace retrace {

class ScriptedKeys {
  public:
    explicit ScriptedKeys(KeySchedule schedule) : schedule_(std::move(schedule)) {}
    // Every event for a frame up to `frame` not delivered yet: the scheduled ones, then the
    // ones typed at that frame.
    void deliver_due(KeyboardPort& port, uint32_t frame) {
        deliver_from(schedule_, next_, port, frame);
        deliver_from(typed_, next_typed_, port, frame);
    }

    // A key typed as `frame` begins joins the timeline after the keys of its frame. The keys
    // typed for later frames belonged to a future that was left by going back, and are dropped;
    // the scheduled ones stay.
    void type(uint32_t frame, uint8_t scan_code) {
        typed_.drop_after(frame);
        typed_.add({frame, scan_code});
    }
    // From the first event again, for a new run of the same timeline.
    void rewind() { next_ = next_typed_ = 0; }
    // The whole timeline, in delivery order.
    KeySchedule timeline() const {
        KeySchedule all = schedule_;
        for (const KeyEvent& event : typed_.events())
            all.add(event);
        return all;
    }

  private:
    static void deliver_from(const KeySchedule& schedule, size_t& next, KeyboardPort& port,
                             uint32_t frame) {
        const auto& events = schedule.events();
        while (next < events.size() && events[next].frame <= frame)
            port.deliver(events[next++].scan_code);
    }

    KeySchedule schedule_;
    KeySchedule typed_;
    size_t next_ = 0;
    size_t next_typed_ = 0;
};

}  // namespace retrace
