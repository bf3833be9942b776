// Default colour tables: the EGA palette rule and our own hue rings for mode 13h.
#include "platform/default_palettes.hpp"

namespace retrace {
namespace {

void set_entry(DacEntries& dac, unsigned index, unsigned red, unsigned green, unsigned blue) {
    dac[index * 3] = static_cast<uint8_t>(red);
    dac[index * 3 + 1] = static_cast<uint8_t>(green);
    dac[index * 3 + 2] = static_cast<uint8_t>(blue);
}

// EGA entry e: bits 2/1/0 give 2Ah of red/green/blue, bits 5/4/3 add 15h.
void set_ega_entry(DacEntries& dac, unsigned index, unsigned e) {
    auto component = [e](unsigned high_bit, unsigned low_bit) {
        return 0x2Au * ((e >> high_bit) & 1u) + 0x15u * ((e >> low_bit) & 1u);
    };
    set_entry(dac, index, component(2, 5), component(1, 4), component(0, 3));
}

// One ring of 24 hues from blue through magenta, red, yellow, green and cyan, each hue a
// mix of a full component `high` and a floor `low` that sets the saturation.
void set_hue_ring(DacEntries& dac, unsigned first, unsigned high, unsigned low) {
    const unsigned span = high - low;
    for (unsigned step = 0; step < 24; ++step) {
        const unsigned segment = step / 4;
        const unsigned rising = low + span * (step % 4) / 4;
        const unsigned falling = high - span * (step % 4) / 4;
        unsigned r = low, g = low, b = low;
        switch (segment) {
            case 0:
                r = rising, g = low, b = high;
                break;
            case 1:
                r = high, g = low, b = falling;
                break;
            case 2:
                r = high, g = rising, b = low;
                break;
            case 3:
                r = falling, g = high, b = low;
                break;
            case 4:
                r = low, g = high, b = rising;
                break;
            default:
                r = low, g = falling, b = high;
                break;
        }
        set_entry(dac, first + step, r, g, b);
    }
}

}  // namespace

DacEntries text_mode_default_dac() {
    DacEntries dac{};
    for (unsigned e = 0; e < 64; ++e)
        set_ega_entry(dac, e, e);
    return dac;
}

DacEntries graphics_mode_default_dac() {
    DacEntries dac{};
    for (unsigned i = 0; i < 16; ++i)
        set_ega_entry(dac, i, kAttributeColourEntries[i]);
    constexpr std::array<uint8_t, 16> kGreys = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                                0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (unsigned i = 0; i < 16; ++i)
        set_entry(dac, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
    constexpr std::array<unsigned, 3> kLevels = {0x3F, 0x1C, 0x10};
    unsigned first = 32;
    for (unsigned level : kLevels) {
        for (unsigned saturation = 0; saturation < 3; ++saturation) {
            set_hue_ring(dac, first, level, level * saturation * 9 / 20);
            first += 24;
        }
    }
    return dac;
}

}  // namespace retrace
