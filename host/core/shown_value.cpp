// Escaping control characters and cutting long values, so that a message stays one line.
#include "host/core/shown_value.hpp"

#include <cstdio>

namespace retrace {
namespace {

void append_printable(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
        out += c;
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c == '\t') {
        out += "\\t";
    } else {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        out += escaped;
    }
}

// A continuation byte of a UTF-8 sequence: a cut never falls before one.
bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        append_printable(out, c);
    return out;
}

std::string shown_value(std::string_view value) {
    size_t characters = 0;
    size_t end = 0;
    while (end < value.size() && characters < kShownValueLength) {
        ++end;
        while (end < value.size() && continues_character(value[end]))
            ++end;
        ++characters;
    }
    std::string out(1, '\'');
    out.append(printable_text(value.substr(0, end))).push_back('\'');
    if (end < value.size()) out.append("...");
    return out;
}

}  // namespace retrace
