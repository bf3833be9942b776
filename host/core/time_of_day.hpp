// The DOS time of day: pinned by --time, or the host's local time when the program asks.
#pragma once

#include <optional>

#include "platform/machine_host.hpp"

namespace retrace {

DosTime time_of_day(const std::optional<DosTime>& pinned);

}  // namespace retrace
