// Refusing outputs that would overwrite one another, the run's input or its standard output.
#pragma once

#include <string>

#include "host/core/options.hpp"

namespace retrace {

// Empty when every output of `options` is a file of its own; otherwise the message of a bad
// option: an output that is standard output (which carries the program's DOS text), another
// output, a shot or the --keys file, compared by device and inode where the file exists and
// by resolved path where it does not; or a --keys device that is not a terminal.
std::string check_output_names(const Options& options);

}  // namespace retrace
