// The panels study mode can show beside its facts, shared by the controller and the overlay.
#pragma once

#include <cstdint>

namespace retrace {

enum class StudyPanel : uint8_t { kNone, kHelp, kNote };

}  // namespace retrace
