// Reading and writing FRAME:CODE key events.
#include "host/core/key_text.hpp"

#include <charconv>
#include <cstdio>

#include "host/core/shown_value.hpp"

namespace retrace {

bool parse_key_event(std::string_view text, KeyEvent& event) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view frame = text.substr(0, colon);
    const std::string_view code = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value, 16);
    // Two hex digits reach at most FF, so the cast to uint8_t below loses nothing; a 0x prefix is
    // not accepted.
    if (code.size() != 2 || error != std::errc() || end != code.data() + code.size()) return false;
    const auto [frame_end, frame_error] =
        std::from_chars(frame.data(), frame.data() + frame.size(), event.frame);
    if (frame.empty() || frame_error != std::errc() || frame_end != frame.data() + frame.size()) {
        return false;
    }
    event.scan_code = static_cast<uint8_t>(value);
    return true;
}

std::string key_lines(const KeySchedule& schedule) {
    std::string text;
    char line[32];
    for (const KeyEvent& event : schedule.events()) {
        // The longest line, 4294967295:FF with its newline and terminator, takes 15 bytes of the
        // 32.
        std::snprintf(line, sizeof line, "%u:%02X\n", event.frame, event.scan_code);
        text += line;
    }
    return text;
}

std::string parse_key_lines(std::string_view text, KeySchedule& schedule) {
    // Events wait here until every line has parsed, so a bad line leaves the schedule as it was.
    std::vector<KeyEvent> read;
    size_t number = 0;
    while (!text.empty()) {
        // Blank lines count too, so the number matches the one an editor shows.
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        KeyEvent event;
        if (!parse_key_event(line, event)) {
            return "line " + std::to_string(number) + " wants FRAME:CODE such as 120:01, not " +
                   shown_value(line);
        }
        read.push_back(event);
    }
    schedule.add_all(read);
    return {};
}

}  // namespace retrace
