// The values of --inspect and --against, checked before any frame runs.
#include "host/core/inspect_request.hpp"

#include <charconv>

#include "driver/scene_table.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
namespace {

// Turns the text after --inspect and --against into numbers through one helper that refuses empty
// text, overflow and leftover characters, so "12a" is no frame.
template <typename Number>
bool parse_number(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool parse_inspect_frame(std::string_view text, uint32_t& frame) {
    return parse_number(text, frame) && frame >= 1 && frame <= kFramesOfWholeRun;
}

bool parse_inspect_target(std::string_view text, InspectRequest& request) {
    const size_t colon = text.find(':');
    // Without a colon, substr(0, npos) is the whole text. The frame is stored before the point is
    // checked, so a false return can leave request changed.
    if (!parse_inspect_frame(text.substr(0, colon), request.frame)) return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view point = text.substr(colon + 1);
    const size_t comma = point.find(',');
    int x = 0;
    int y = 0;
    // An int parse lets a minus sign through, hence the tests against 0; "12:719,399" passes and
    // "12:720,0" does not.
    if (comma == std::string_view::npos || !parse_number(point.substr(0, comma), x) ||
        !parse_number(point.substr(comma + 1), y) || x < 0 || y < 0 || x >= kMaxFrameWidth ||
        y >= kMaxFrameHeight)
        return false;
    request.pixel = {x, y};
    return true;
}

}  // namespace retrace
