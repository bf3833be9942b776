// Inverse-mapped rotation in 8.8 fixed point: additions only per pixel, all sums modulo 2^16.
#include "effects/rotation.hpp"

#include "data/sine_table.hpp"
#include "driver/exit_path.hpp"
#include "primitives/frame_clock.hpp"

namespace retrace {
namespace {

constexpr int kBlockColumns = 53;
constexpr int kBlockRows = 55;
// One past the 320-byte row: every frame row starts one pixel further right, the block leans.
constexpr uint16_t kRowAdvance = 268;
// 53.0 in 8.8: the texture's width and height; read unsigned, negatives fail the test too.
constexpr uint16_t kTextureLimit = 0x3500;
// 26.0 and 27.0 texels: the point that stays put under frame column 26, row 27.
constexpr uint16_t kCentreU = 0x1A00;
constexpr uint16_t kCentreV = 0x1B00;

// Every sum and product of the renderer is taken modulo 2^16, as 16-bit registers hold it.
constexpr uint16_t wrap(int value) {
    return static_cast<uint16_t>(value);
}

}  // namespace

void build_row_offsets(RowOffsets& row_offsets) {
    uint16_t offset = 0;
    for (uint16_t& entry : row_offsets) {
        entry = offset;
        offset = wrap(offset + kTextureSide);
    }
}

void render_rotation_frame(VirtualPc& pc, const Texture& texture, const RowOffsets& row_offsets,
                           uint8_t step) {
    const int cosine = sine_table[step + 64];
    const int sine = sine_table[step];
    const uint16_t a = wrap(cosine);
    const uint16_t b = wrap(sine);
    const uint16_t u_start = wrap(-26 * cosine + kCentreU);
    const uint16_t v_start = wrap(26 * sine + kCentreV);
    uint16_t row_u = wrap(-27 * sine);
    uint16_t row_v = wrap(-27 * cosine);
    uint16_t destination = 0;
    for (int row = 0; row < kBlockRows; ++row) {
        uint16_t u = wrap(row_u + u_start);
        uint16_t v = wrap(row_v + v_start);
        // A frame row is built aside and stored with one run, as "rep movsb" would.
        uint8_t line[kBlockColumns];
        for (uint8_t& colour : line) {
            const bool inside = u < kTextureLimit && v < kTextureLimit;
            colour = inside ? texture[row_offsets[v >> 8] + (u >> 8)] : 0;
            u = wrap(u + a);
            v = wrap(v - b);
        }
        pc.graphics().write_run(destination, line, kBlockColumns);
        destination = wrap(destination + kBlockColumns + kRowAdvance);
        row_u = wrap(row_u + b);
        row_v = wrap(row_v + a);
    }
}

void run_rotation(VirtualPc& pc, SceneState& scene, RotationState& rotation) {
    scene.frame_counter = 0;
    do {
        ++scene.frame_counter;
        render_rotation_frame(pc, texture, rotation.row_offsets, rotation.step);
        ++rotation.step;
        wait_retrace(pc);
        if (escape_pressed(pc)) exit_demo(pc);
    } while (scene.frame_counter != kRotationFrames);
}

}  // namespace retrace
