// The demo's own state outside video memory as study mode's V shows it: heat, trail, turn, wobble.
#pragma once

#include "driver/demo_storage.hpp"
#include "host/study/view_area.hpp"

namespace retrace {

// Where the fire's heat lies in the view: two units a heat cell each way.
ViewRect fire_heat_rect();

// The heat buffer through the fire's palette, the rows the fire shows outlined, and the facts
// of the trail, the rotation and the wobble; those of the scene on screen marked.
void draw_effect_state(ViewArea& area, const DemoStorage& storage);

}  // namespace retrace
