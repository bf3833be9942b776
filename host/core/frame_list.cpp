// Parsing and lookup of frame lists.
#include "host/core/frame_list.hpp"

#include <charconv>
#include <sstream>

namespace retrace {
namespace {

bool parse_number(const std::string& text, uint32_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool FrameList::parse(const std::string& text) {
    if (text == "all") {
        all_ = true;
        return true;
    }
    std::stringstream items(text);
    std::string item;
    std::vector<Range> ranges;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        Range range{};
        if (dash == std::string::npos) {
            if (!parse_number(item, range.first)) return false;
            range.last = range.first;
        } else if (!parse_number(item.substr(0, dash), range.first) ||
                   !parse_number(item.substr(dash + 1), range.last) || range.last < range.first) {
            return false;
        }
        ranges.push_back(range);
    }
    if (ranges.empty() || text.back() == ',') return false;
    ranges_.insert(ranges_.end(), ranges.begin(), ranges.end());
    return true;
}

bool FrameList::contains(uint32_t frame) const {
    if (all_) return true;
    for (const Range& range : ranges_) {
        if (frame >= range.first && frame <= range.last) return true;
    }
    return false;
}

bool FrameList::lies_within(uint32_t first, uint32_t last) const {
    for (const Range& range : ranges_) {
        if (range.first < first || (last != 0 && range.last > last)) return false;
    }
    return true;
}

}  // namespace retrace
