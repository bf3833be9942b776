// What --inspect and --against ask for: a frame, maybe one of its pixels, a frame to compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace retrace {

struct InspectRequest {
    uint32_t frame = 1;
    std::optional<std::pair<int, int>> pixel;  // x, y in the frame's own picture
    std::optional<uint32_t> against;           // the frame compared with
};

// FRAME or FRAME:X,Y; frames from 1 to a whole run's, X and Y inside a text screen's 720x400
// (a graphics frame's 320x200 is checked when it is reached). False when it is not one.
bool parse_inspect_target(std::string_view text, InspectRequest& request);
// A frame of a whole run, from 1.
bool parse_inspect_frame(std::string_view text, uint32_t& frame);

}  // namespace retrace
