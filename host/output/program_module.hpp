// Opening a module of the program's own that lies beside it, once, for the rest of the run.
#pragma once

#include <string>

namespace retrace {

// Opens `file` from the folder the running program lies in (a build tree) or from the private
// module folder of its prefix (installed: lib/<multiarch>/retrace). The module is never closed.
// Null, with `error` saying where it was looked for and why it did not load, when it cannot be
// opened.
void* open_program_module(const char* file, std::string& error);

}  // namespace retrace
