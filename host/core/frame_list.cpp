// Parsing and lookup of frame lists.
#include "host/core/frame_list.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace retrace {
namespace {

// True only when the whole text is one number that fits: an empty text, a trailing character or an
// overflow fails.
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
    // Gathered aside and added only at the end, so a bad item halfway leaves the list untouched.
    std::vector<Range> ranges;
    while (std::getline(items, item, ',')) {
        const size_t dash = item.find('-');
        Range range{};
        // An item without a dash is a range of one frame: "7" becomes 7..7.
        if (dash == std::string::npos) {
            if (!parse_number(item, range.first)) return false;
            range.last = range.first;
        } else if (!parse_number(item.substr(0, dash), range.first) ||
                   !parse_number(item.substr(dash + 1), range.last) || range.last < range.first) {
            return false;
        }
        ranges.push_back(range);
    }
    // getline gives no empty item after a final comma, so "5," would pass the loop and is caught
    // here. An empty text yields no ranges, and that test comes first because back() needs at
    // least one character.
    if (ranges.empty() || text.back() == ',') return false;
    // Ranges are kept as given, neither sorted nor merged, so the lookups go through them without
    // relying on order.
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

uint32_t FrameList::last_listed() const {
    uint32_t last = 0;
    for (const Range& range : ranges_)
        last = std::max(last, range.last);
    return all_ ? 0 : last;
}

std::string FrameList::listed_after(uint32_t frame) const {
    if (all_) return {};
    std::string text;
    for (const Range& range : ranges_) {
        if (range.last <= frame) continue;
        // A range that straddles `frame` is cut: 300-310 after 305 gives 306-310. The addition
        // cannot wrap, since range.last is greater than `frame` here.
        const uint32_t first = std::max(range.first, frame + 1);
        if (!text.empty()) text += ',';
        text += std::to_string(first);
        // One frame left is written without a dash: 300-310 after 309 gives "310".
        if (range.last > first) {
            text += '-';
            text += std::to_string(range.last);
        }
    }
    return text;
}

}  // namespace retrace
