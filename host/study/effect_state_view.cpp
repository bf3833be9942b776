// The effects' state as the driver offers it to read: a picture of the heat, lines of numbers.
#include "host/study/effect_state_view.hpp"

#include <cmath>
#include <cstdio>

#include "driver/demo_state.hpp"

namespace retrace {
namespace {

// Draws the demo's effect state into a view: the fire's heat as a picture at twice its size, with
// six lines of numbers below and a short note beside it. draw_effect_state reads the state through
// a DemoState laid over the storage, and takes its vertical positions from fire_heat_rect, so the
// text follows if that moves. The effects' lines are written whichever scene is on; the marker
// only points out the current one.
constexpr int kTop = 24;
constexpr int kLineHeight = 12;

// "> " before the facts of the scene on screen.
const char* marker(bool current) {
    return current ? "> " : "  ";
}

}  // namespace

ViewRect fire_heat_rect() {
    return {0, kTop, 2 * static_cast<int>(kFireColumns), 2 * static_cast<int>(kFireRows)};
}

void draw_effect_state(ViewArea& area, const DemoStorage& storage) {
    const DemoState state(storage);
    area.clear();
    const ViewRect heat = fire_heat_rect();
    area.draw(
        bytes_of(state.fire_heat(), static_cast<int>(kFireColumns), static_cast<int>(kFireRows)),
        colours_of(area.canvas(), DemoState::fire_colours()), heat);
    // Marks the full width but only the rows that reach the screen; the heat below them is still
    // drawn.
    area.mark_shown({heat.x, heat.y, heat.width, 2 * static_cast<int>(kFireShownRows)});
    char lines[8][64];
    const Scene scene = state.scene();
    std::snprintf(lines[0], sizeof lines[0], "%sfire heat 160x102, frame %u/%u",
                  marker(scene == Scene::kFire), state.fire_frames(), kFireFrames);
    const TrailState& trail = state.trail();
    const bool trailing = scene == Scene::kTrail1 || scene == Scene::kTrail2;
    std::snprintf(lines[1], sizeof lines[1], "%strail at x %u y %u (entries %u, %u)",
                  marker(trailing), state.trail_motion()[trail.x_index],
                  state.trail_motion()[trail.y_index], trail.x_index, trail.y_index);
    // scene_frames belongs to whichever scene is on, so outside the trail scenes 0 stands in for
    // another scene's count. The table is told apart by its address, not its contents.
    std::snprintf(lines[2], sizeof lines[2], "  trail step %u/%u, %s table",
                  trailing ? state.scene_frames() : 0u, kTrailFrames,
                  &state.trail_motion() == &motion_fast ? "fast" : "slow");
    // 256 steps make a full turn: step 64 gives 90.0 degrees.
    const double turn = state.rotation_step() * 360.0 / 256.0;
    // A screen pixel steps (cos, -sin) / 256 of a texel: the texture shows 256 / |step| as big.
    const double scale = 256.0 / std::hypot(state.rotation_cosine(), state.rotation_sine());
    // A cosine of 128 with a sine of 0 gives a scale of 2.000, twice the size.
    std::snprintf(lines[3], sizeof lines[3], "%srotation step %u/256, %.1f degrees",
                  marker(scene == Scene::kRotation), state.rotation_step(), turn);
    std::snprintf(lines[4], sizeof lines[4], "  scale %.3f, texel step %d,%d /256", scale,
                  state.rotation_cosine(), -state.rotation_sine());
    std::snprintf(lines[5], sizeof lines[5], "%swobble phase %u, shift %u, frame %u",
                  marker(scene == Scene::kWobble), state.wobble_phase(), state.wobble_shift(),
                  state.wobble_frames());
    // With the 102 rows named in the label, 24 + 204 + 16 puts this at 244.
    const int first_line = heat.y + heat.height + 16;
    for (int line = 0; line < 6; ++line)
        area.text_line(8, first_line, kLineHeight, line, lines[line]);
    area.text_line(heat.x + heat.width + 8, heat.y, kLineHeight, 0, "rows 0-79");
    area.text_line(heat.x + heat.width + 8, heat.y, kLineHeight, 1, "are shown");
}

}  // namespace retrace
