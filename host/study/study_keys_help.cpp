// The study keys in --help and so in the man page, each line within 80 columns, and as a table.
#include "host/study/study_keys_help.hpp"

#include <algorithm>

#include "host/study/study_keys.hpp"

namespace retrace {
namespace {

// Prints kStudyKeys as plain help lines or as Markdown rows. Both printers start at index 0, let
// study_key_group gather neighbouring keys of one action, and continue from the group's end, so
// each row is used once and in table order.
constexpr size_t kDescriptionColumn = 22;

// Text that doesn't fit is cut off without notice, so size never exceeds the buffer; no
// terminating zero is written.
void append(StudyKeyGroup& group, std::string_view text) {
    const size_t room = sizeof group.text - group.size;
    const size_t length = std::min(text.size(), room);
    std::copy_n(text.data(), length, group.text + group.size);
    group.size += length;
}

}  // namespace

StudyKeyGroup study_key_group(size_t first, std::string_view quote) {
    StudyKeyGroup group;
    size_t next = first;
    // The bound is tested first, so an index past the table gives an empty group whose end equals
    // first. For a valid index the first row matches itself, so end is always greater and the
    // callers' loops advance.
    for (; next < kStudyKeys.size() && kStudyKeys[next].action == kStudyKeys[first].action;
         ++next) {
        if (next != first) append(group, " or ");
        const std::string_view key = kStudyKeys[next].key;
        const bool quoted = key.size() == 1;
        if (quoted) append(group, quote);
        append(group, key);
        if (quoted) append(group, quote);
    }
    group.end = next;
    return group;
}

std::string study_keys_help() {
    std::string out = "\nStudy keys (F9 in the window, or --study; no key reaches the program):\n";
    for (size_t i = 0; i < kStudyKeys.size();) {
        const StudyKeyGroup group = study_key_group(i);
        std::string line = "  ";
        line += group.names();
        // Two spaces of indent and two before the description leave 18 characters for names. "G,
        // digits, Enter" has 16 and stays on the line; 19 would put the description on the next
        // line.
        if (line.size() + 2 > kDescriptionColumn) {
            out += line;
            out += '\n';
            line.clear();
        }
        line.resize(kDescriptionColumn, ' ');
        line += kStudyKeys[i].does;
        out += line;
        out += '\n';
        i = group.end;
    }
    return out;
}

std::string study_keys_table() {
    std::string out = "| key | does |\n|---|---|\n";
    for (size_t i = 0; i < kStudyKeys.size();) {
        const StudyKeyGroup group = study_key_group(i, "`");
        out += "| ";
        out += group.names();
        out += " | ";
        out += kStudyKeys[i].does;
        out += " |\n";
        i = group.end;
    }
    return out;
}

}  // namespace retrace
