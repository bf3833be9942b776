// Inverse-mapped rotation in 8.8 fixed point: additions only per pixel, all sums modulo 2^16.
#include "effects/rotation.hpp"

#include <algorithm>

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

constexpr int kLastInside = kTextureLimit - 1;

// One coordinate along a frame row: how far it moves per column, turned round if it falls so
// that it always rises. The range test does not see the turn: 0 <= w <= 34FFh exactly when
// 0 <= 34FFh - w <= 34FFh.
struct RowAxis {
    int step;
    bool turned;
    // 2^32 / step rounded up: for 0 <= n < 2^16, (n * reciprocal) >> 32 is n / step exactly.
    uint64_t reciprocal;
};

RowAxis row_axis(int step) {
    const int rising = step < 0 ? -step : step;
    return {rising, step < 0, rising == 0 ? 0 : ((uint64_t{1} << 32) + rising - 1) / rising};
}

// The columns [first, end) of a row whose points pass the range test.
struct Stretch {
    int first;
    int end;
};

// A coordinate that moves one way passes the range test on one stretch of columns, found here
// by two divisions instead of a search that would mispredict twice a row.
Stretch axis_stretch(const RowAxis& axis, int start) {
    const int w = axis.turned ? kLastInside - start : start;
    if (axis.step == 0)
        return w >= 0 && w <= kLastInside ? Stretch{0, kBlockColumns} : Stretch{0, 0};
    const auto divide = [&](int n) {
        return static_cast<int>((static_cast<uint64_t>(n) * axis.reciprocal) >> 32);
    };
    // The first column with w + c·step >= 0, and one past the last with w + c·step <= 34FFh.
    const int first = divide(std::max(0, axis.step - 1 - w));
    const int end = w > kLastInside ? 0 : divide(kLastInside - w) + 1;
    return {first, end};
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
    const RowAxis u_axis = row_axis(cosine);
    const RowAxis v_axis = row_axis(-sine);
    const uint32_t uv_step = (static_cast<uint32_t>(-sine) << 16) + static_cast<uint32_t>(cosine);
    uint16_t row_u = wrap(-27 * sine);
    uint16_t row_v = wrap(-27 * cosine);
    uint16_t destination = 0;
    for (int row = 0; row < kBlockRows; ++row) {
        // Within the block u and v never leave the signed 16-bit range, so plain ints hold what
        // the 16-bit registers would.
        const int u_first = static_cast<int16_t>(wrap(row_u + u_start));
        const int v_first = static_cast<int16_t>(wrap(row_v + v_start));
        // The points inside the texture form one stretch of columns, drawn without tests.
        const Stretch along_u = axis_stretch(u_axis, u_first);
        const Stretch along_v = axis_stretch(v_axis, v_first);
        const int first = std::min(kBlockColumns, std::max(along_u.first, along_v.first));
        const int end = std::max(first, std::min({kBlockColumns, along_u.end, along_v.end}));
        const int u = u_first + first * cosine;
        const int v = v_first - first * sine;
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
