// The study keys as text, made from the one list of keys: for --help, the README and panels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace retrace {

// The keys that do what kStudyKeys[first] does, it and those right after it, joined with
// " or "; `end` is the index after them. Each name is put in `quote` when it is one character.
struct StudyKeyGroup {
    char text[80];
    size_t size = 0;
    size_t end = 0;

    std::string_view names() const { return {text, size}; }
};
StudyKeyGroup study_key_group(size_t first, std::string_view quote = "");

// A heading, then one line a key: keys that do the same share a line ("." or "Right").
std::string study_keys_help();

// The same as the Markdown table the README shows, one row a group of keys.
std::string study_keys_table();

}  // namespace retrace
