// Writing the DAC in the palette format paint programs read.
#include "host/study/palette_file.hpp"

#include <cstdio>

namespace retrace {

// Turns the DAC into GIMP palette text, a header and then one line for each of 256 entries.
// Colours are widened to eight bits, while the entry's name keeps the raw six-bit values.
std::string gimp_palette_text(const DacEntries& dac, uint32_t frame) {
    // The longest header, with a ten-digit frame, is 58 characters plus the terminator.
    char line[64];
    std::snprintf(line, sizeof line, "GIMP Palette\nName: retrace frame %u\nColumns: 16\n#\n",
                  frame);
    std::string text = line;
    for (unsigned entry = 0; entry < 256; ++entry) {
        const uint8_t* c = &dac[entry * 3];
        std::snprintf(line, sizeof line, "%3u %3u %3u\tentry %u (%u,%u,%u)\n",
                      expand_six_bits(c[0]), expand_six_bits(c[1]), expand_six_bits(c[2]), entry,
                      c[0], c[1], c[2]);
        text += line;
    }
    return text;
}

}  // namespace retrace
