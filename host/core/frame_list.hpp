// A set of frame numbers given as "1,300-310" or "all".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace retrace {

class FrameList {
  public:
    // Adds the frames of `text` to the list. False when it does not parse; the list is then
    // left as it was.
    bool parse(const std::string& text);
    bool contains(uint32_t frame) const;
    bool empty() const { return !all_ && ranges_.empty(); }
    // True when every frame listed lies in `first`..`last` (`last` 0: no end); "all" does.
    bool lies_within(uint32_t first, uint32_t last) const;
    // The highest frame listed; 0 for an empty list or one of all frames.
    uint32_t last_listed() const;
    // The listed frames after `frame` as the list's own text ("500,600-610"); empty if none.
    std::string listed_after(uint32_t frame) const;

  private:
    struct Range {
        uint32_t first;
        uint32_t last;
    };
    bool all_ = false;
    std::vector<Range> ranges_;
};

}  // namespace retrace
