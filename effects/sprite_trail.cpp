// The sprite trail: one additive draw and one frame per step, the motion indices carried on.
#include "effects/sprite_trail.hpp"

#include "driver/exit_path.hpp"
#include "primitives/frame_clock.hpp"
#include "primitives/palette.hpp"

namespace retrace {

void draw_sprite_additive(VirtualPc& pc, const uint8_t* sprite_bytes, uint8_t width, uint8_t height,
                          uint16_t x, uint16_t y) {
    GraphicsMemory& screen = pc.graphics();
    auto offset = static_cast<uint16_t>(y * kScreenWidth + x);
    for (uint8_t row = 0; row < height; ++row) {
        for (uint8_t column = 0; column < width; ++column) {
            const uint8_t amount = *sprite_bytes++;
            // Transparent bytes are skipped outright: the screen byte is not even read.
            if (amount != 0) {
                screen.write(offset, static_cast<uint8_t>(screen.read(offset) + amount));
            }
            ++offset;
        }
        offset = static_cast<uint16_t>(offset + kScreenWidth - width);
    }
}

void run_sprite_trail(VirtualPc& pc, SceneState& scene, TrailState& trail, const Palette& palette,
                      const MotionTable& motion) {
    scene.frame_counter = 0;
    set_palette(pc, palette);
    while (true) {
        // Both axes read the one table; the x index moves twice as fast.
        const uint8_t x = motion[trail.x_index];
        const uint8_t y = motion[trail.y_index];
        trail.x_index = static_cast<uint8_t>(trail.x_index + 2);
        trail.y_index = static_cast<uint8_t>(trail.y_index + 1);
        draw_sprite_additive(pc, sprite.bytes.data(), sprite.width, sprite.height, x, y);
        wait_retrace(pc);
        if (++scene.frame_counter == kTrailFrames) return;
        if (escape_pressed(pc)) exit_demo(pc);
    }
}

}  // namespace retrace
