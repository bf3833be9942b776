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

// The range test reads both coordinates unsigned: a negative one fails it too.
bool inside_texture(int u, int v) {
    return static_cast<unsigned>(u) < kTextureLimit && static_cast<unsigned>(v) < kTextureLimit;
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
    // From a row's first pixel to its last.
    const int u_span = (kBlockColumns - 1) * cosine;
    const int v_span = -(kBlockColumns - 1) * sine;
    const uint32_t uv_step = (static_cast<uint32_t>(-sine) << 16) + static_cast<uint32_t>(cosine);
    uint16_t row_u = wrap(-27 * sine);
    uint16_t row_v = wrap(-27 * cosine);
    uint16_t destination = 0;
    for (int row = 0; row < kBlockRows; ++row) {
        // Within the block u and v never leave the signed 16-bit range, so plain ints hold what
        // the 16-bit registers would.
        const int u_first = static_cast<int16_t>(wrap(row_u + u_start));
        const int v_first = static_cast<int16_t>(wrap(row_v + v_start));
        // Along a row both coordinates move in straight lines, so the points inside the texture
        // form one stretch of columns: find its ends, then draw it without tests.
        int u = u_first;
        int v = v_first;
        int first = 0;
        for (; first < kBlockColumns && !inside_texture(u, v); ++first) {
            u += cosine;
            v -= sine;
        }
        int end = kBlockColumns;
        int u_last = u_first + u_span;
        int v_last = v_first + v_span;
        for (; end > first && !inside_texture(u_last, v_last); --end) {
            u_last -= cosine;
            v_last += sine;
        }
        uint8_t line[kBlockColumns] = {};
        // Inside the stretch both coordinates lie in 0..34FFh, so u in the low half of one 32-bit
        // number and v in the high half advance with one addition and never carry into each other.
        uint32_t uv = static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(u);
#pragma GCC unroll 4
        for (int column = first; column < end; ++column) {
            line[column] = texture[row_offsets[uv >> 24] + ((uv >> 8) & 0xFF)];
            uv += uv_step;
        }
        // The row is stored with one run, as "rep movsb" would.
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
