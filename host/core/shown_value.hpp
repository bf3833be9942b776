// A value of the user's (a path, a line of a file) made fit to quote in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace retrace {

// Values longer than this are cut, so that one bad value cannot fill the terminal.
inline constexpr size_t kShownValueLength = 60;

// `value` in single quotes, control characters escaped ("\n", "\x1b"), cut after
// kShownValueLength characters with "..." to say so.
std::string shown_value(std::string_view value);

// `text` with its control characters escaped: what a message may print on a terminal.
std::string printable_text(std::string_view text);

}  // namespace retrace
