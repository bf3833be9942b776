// The DAC as a GIMP palette (.gpl): sixteen columns, 8-bit colours, each entry named.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dac.hpp"

namespace retrace {

std::string gimp_palette_text(const DacEntries& dac, uint32_t frame);

}  // namespace retrace
