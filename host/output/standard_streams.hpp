// Standard input, output and error made sure at start, so that no file can take their numbers.
#pragma once

namespace retrace {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed: otherwise the first file
// the run creates would become standard output and take the program's text. False when one
// stays closed.
bool open_closed_standard_streams();

}  // namespace retrace
