// The study keys as --help lists them after the options, made from the one list of keys.
#pragma once

#include <string>

namespace retrace {

// A heading, then one line a key: keys that do the same share a line ("." or "Right").
std::string study_keys_help();

}  // namespace retrace
