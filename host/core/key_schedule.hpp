// Scripted key events: scan codes that arrive on port 60h as given frames begin.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace retrace {

struct KeyEvent {
    uint32_t frame = 0;  // 0: before the program starts
    uint8_t scan_code = 0;
};

class KeySchedule {
  public:
    // Events of one frame keep the order in which they were added.
    void add(KeyEvent event) {
        const auto after = std::upper_bound(
            events_.begin(), events_.end(), event.frame,
            [](uint32_t frame, const KeyEvent& other) { return frame < other.frame; });
        events_.insert(after, event);
    }
    // Adds many at once in O(n log n), as if added one by one in their order: a timeline read
    // from a file may come in any order.
    void add_all(const std::vector<KeyEvent>& events) {
        const auto by_frame = [](const KeyEvent& a, const KeyEvent& b) {
            return a.frame < b.frame;
        };
        const auto middle = events_.insert(events_.end(), events.begin(), events.end());
        std::stable_sort(middle, events_.end(), by_frame);
        std::inplace_merge(events_.begin(), events_.begin() + (middle - events_.begin()),
                           events_.end(), by_frame);
    }
    // Forgets the events of frames after `frame`.
    void drop_after(uint32_t frame) {
        std::erase_if(events_, [frame](const KeyEvent& event) { return event.frame > frame; });
    }
    const std::vector<KeyEvent>& events() const { return events_; }

  private:
    std::vector<KeyEvent> events_;
};

}  // namespace retrace
