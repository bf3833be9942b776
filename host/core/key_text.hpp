// Key events as text: FRAME:CODE for --key, and files of such lines for --keys and --keys-out.
#pragma once

#include <string>
#include <string_view>

#include "host/core/key_schedule.hpp"

namespace retrace {

// FRAME:CODE, FRAME decimal, CODE two hex digits: "120:01".
bool parse_key_event(std::string_view text, KeyEvent& event);

// One FRAME:CODE line per event, in the schedule's order; what parse_key_lines reads back.
std::string key_lines(const KeySchedule& schedule);

// Adds every line of `text` to `schedule`; blank lines are skipped. On a bad line returns
// "line N: ..." and adds nothing; empty when all lines are good.
std::string parse_key_lines(std::string_view text, KeySchedule& schedule);

}  // namespace retrace
