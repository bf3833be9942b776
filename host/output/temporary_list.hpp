// The hidden temporaries still on disk, listed where a signal handler can find and remove them.
#pragma once

#include <string>

namespace retrace {

struct TemporaryEntry;

// Lists `path` until it is forgotten. Call with the ending signals held, so that a file and its
// entry are never parted.
TemporaryEntry* remember_temporary(const std::string& path);
void forget_temporary(TemporaryEntry* entry);

// Removes every temporary still listed. Safe to call from a signal handler.
void remove_open_temporaries();

}  // namespace retrace
