// The one list of retrace's options: names, values, help, and which programs take each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/core/options.hpp"

namespace retrace {

// The headings of --help, in the order it shows them.
enum class OptionGroup : uint8_t { kPlay, kOutputs, kStudy, kGeneral };

struct OptionDefinition {
    std::string_view name;         // "--time"; "-h" is --help's short name
    std::string_view placeholder;  // empty for a flag, which takes no value
    OptionGroup group;
    uint8_t programs;  // OptionProgram bits
    bool repeatable;   // adds to what came before instead of being refused the second time
    std::string_view help;
    // Sets what `value` says (empty for a flag), or throws OptionRefused.
    void (*take)(Options& options, const std::string& value);
};

// A value an option does not take: the whole message for the user.
struct OptionRefused {
    std::string message;
};

std::span<const OptionDefinition> option_list();

}  // namespace retrace
