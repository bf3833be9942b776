// The program's static storage: one record, all zero at start, fresh for every run.
#pragma once

#include "driver/demo.hpp"
#include "driver/scene_state.hpp"
#include "driver/scene_table.hpp"
#include "effects/fire.hpp"
#include "effects/rotation.hpp"
#include "effects/sprite_trail.hpp"

namespace retrace {

struct DemoStorage {
    Scene current_scene = Scene::kOpening;  // set as each scene begins, for the host to read
    SceneState scene;
    TrailState trail;  // starts at x index 255, y index 180; never reset
    RotationState rotation;
    FireState fire;
    uint16_t current_step = 0;  // counted from 1 over the run, as each step begins
};

}  // namespace retrace
