// The study keys in --help and so in the man page, each line within 80 columns.
#include "host/study/study_keys_help.hpp"

#include "host/study/study_keys.hpp"

namespace retrace {
namespace {

// Builds the help text from kStudyKeys. Neighbouring entries with the same action are joined by
// "or" on one line, which carries the first one's description.
constexpr size_t kDescriptionColumn = 22;

}  // namespace

std::string study_keys_help() {
    std::string out = "\nStudy keys (F9 in the window, or --study; no key reaches the program):\n";
    for (size_t i = 0; i < kStudyKeys.size();) {
        std::string line = "  ";
        line += kStudyKeys[i].key;
        size_t next = i + 1;
        for (; next < kStudyKeys.size() && kStudyKeys[next].action == kStudyKeys[i].action;
             ++next) {
            line += " or ";
            line += kStudyKeys[next].key;
        }
        // At least two spaces part the keys from the description. A label too long for that gets a
        // line of its own, and the description starts on the next, in the same column.
        if (line.size() + 2 > kDescriptionColumn) {
            out += line;
            out += '\n';
            line.clear();
        }
        line.resize(kDescriptionColumn, ' ');
        line += kStudyKeys[i].does;
        out += line;
        out += '\n';
        i = next;
    }
    return out;
}

}  // namespace retrace
