// --help, made from the one option list: grouped, and wrapped to fit 80 columns.
#include <string>
#include <string_view>

#include "host/core/option_list.hpp"
#include "host/core/options.hpp"
#include "host/core/scene_names.hpp"

namespace retrace {
namespace {

constexpr size_t kWidth = 80;
constexpr size_t kDescriptionColumn = 24;

// `text` broken into lines of at most kWidth columns, the first going on after `line`, every
// further one indented to `indent`.
void wrap(std::string& out, std::string line, std::string_view text, size_t indent) {
    while (!text.empty()) {
        // The last word has no space after it; find then returns npos, which is cut to the text's
        // length.
        const size_t word_end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, word_end);
        // A line no longer than the indent holds only padding. It is never broken, so a word too
        // long for the width overruns its line instead of leaving a blank one before it.
        const bool first_on_line = line.size() <= indent;
        // The 1 is the space before the word: a line of 70 takes a word of 9 to reach exactly 80,
        // while a word of 10 starts a new line.
        if (!first_on_line && line.size() + 1 + word.size() > kWidth) {
            out += line;
            out += '\n';
            line.assign(indent, ' ');
        }
        if (line.size() > indent) line += ' ';
        line += word;
        // Drops the word and the space after it; the limit keeps the last word, which has none,
        // from removing more than is left.
        text.remove_prefix(std::min(word_end + 1, text.size()));
    }
    // The line still being filled is written here, so even an empty text gives one line.
    out += line;
    out += '\n';
}

void option_lines(std::string& out, const OptionDefinition& definition) {
    std::string name = definition.name == "--help" ? "-h, --help" : std::string(definition.name);
    if (!definition.placeholder.empty()) {
        name += ' ';
        name += definition.placeholder;
    }
    std::string line = "  ";
    line += name;
    // At least two blanks must part the name from its description. With the two leading spaces, a
    // name of up to 20 characters shares the line; a longer one stands alone and the description
    // starts below.
    if (line.size() + 2 > kDescriptionColumn) {
        out += line;
        out += '\n';
        line.clear();
    }
    // Pads a short name to the description column, or makes the whole indent when the name has
    // just been written out. The line is then exactly as long as the indent, which wrap() takes as
    // still empty.
    line.resize(kDescriptionColumn, ' ');
    wrap(out, line, definition.help, kDescriptionColumn);
}

// Indexed by the numeric value of an option's group, so the order here must match the group
// values; an option whose value lies past the end would not be listed.
constexpr std::string_view kHeadings[] = {"Play", "Headless outputs", "Study", "General"};

}  // namespace

std::string usage_text(OptionProgram program) {
    std::string out;
    if (program == kNodeProgram) {
        out += "Usage: node retrace-node.js [OPTIONS]\n";
        wrap(out, "",
             "Runs the retrace demo compiled to WebAssembly on a virtual clock, as fast "
             "as it goes.",
             0);
    } else {
        out += "Usage: retrace [OPTIONS]\n";
        wrap(out, "",
             "Plays the retrace demo in a window, paced at the VGA refresh of 70.086 "
             "Hz.",
             0);
    }
    for (size_t group = 0; group < std::size(kHeadings); ++group) {
        // Gathered before the heading is written, so a group with no options for this program
        // leaves no heading behind.
        std::string lines;
        for (const OptionDefinition& definition : option_list())
            if ((definition.programs & program) && static_cast<size_t>(definition.group) == group)
                option_lines(lines, definition);
        if (lines.empty()) continue;
        out += '\n';
        out += kHeadings[group];
        out += ":\n";
        out += lines;
    }
    // Each note its own paragraph, so that help2man keeps its sentences apart.
    std::string scenes = "Scenes: ";
    scenes += scene_name_list();
    scenes += '.';
    // `for_node` marks the notes that the node program prints too; the other program prints them
    // all.
    const struct {
        std::string text;
        bool for_node;
    } notes[] = {
        {scenes, false},
        {"Escape held from the start: --key 0:01.", true},
        {"In the window: Alt+Enter toggles fullscreen, F12 saves a screenshot, F9 studies the "
         "run, Escape leaves the demo.",
         false},
        {"Screenshots go to the pictures folder's retrace/ subfolder (else ~/retrace/), made on "
         "first use, or to --shot-dir; each saved path is printed on stderr.",
         false},
    };
    for (const auto& note : notes) {
        if (program == kNodeProgram && !note.for_node) continue;
        out += '\n';
        wrap(out, "", note.text, 0);
    }
    return out;
}

}  // namespace retrace
