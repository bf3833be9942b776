// Local time of day to DOS resolution.
#include "host/core/time_of_day.hpp"

#include <chrono>
#include <ctime>

namespace retrace {

// Returns a pinned time unchanged; otherwise splits one reading of the system clock into local
// hours, minutes, seconds and hundredths.
DosTime time_of_day(const std::optional<DosTime>& pinned) {
    if (pinned) return *pinned;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Hundredths within the second, cut down rather than rounded: 12345 ms gives 1234, then 34.
    const auto centiseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 10 %
        100;
    return DosTime{static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                   static_cast<uint8_t>(local.tm_sec), static_cast<uint8_t>(centiseconds)};
}

}  // namespace retrace
