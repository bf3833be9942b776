// What study mode shows in place of the picture; V goes through them in this order.
#pragma once

#include <cstdint>

namespace retrace {

enum class ViewKind : uint8_t { kPicture, kVideoMemory, kDemoState };

}  // namespace retrace
