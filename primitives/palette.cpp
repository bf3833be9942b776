// The DAC transfers and the fade, each one index write and a run of data-port accesses.
#include "primitives/palette.hpp"

#include "platform/ports.hpp"
#include "primitives/frame_clock.hpp"

namespace retrace {

void set_palette(VirtualPc& pc, const Palette& palette) {
    set_palette(pc, palette.data());
}

void set_palette(VirtualPc& pc, const uint8_t* components) {
    pc.out(kDacWriteIndex, 0);
    pc.out_run(kDacData, components, 768);
}

void read_palette(VirtualPc& pc, Palette& target) {
    pc.out(kDacReadIndex, 0);
    for (uint8_t& component : target)
        component = pc.in(kDacData);
}

void fade_out(VirtualPc& pc, SceneState& scene, const Palette& source) {
    scene.work_palette = source;
    for (int step = 0; step < kFadeFrames; ++step) {
        wait_retrace(pc);
        // Written before it is lowered: the first frame shows the source unchanged.
        set_palette(pc, scene.work_palette);
        // Stored whether lowered or not, so the compiler lowers many components at once.
        for (uint8_t& component : scene.work_palette)
            component = static_cast<uint8_t>(component - (component != 0 ? 1 : 0));
    }
}

}  // namespace retrace
