// The program's static storage: one record, all zero at start, fresh for every run.
#pragma once

#include "driver/demo.hpp"
#include "driver/scene_state.hpp"
#include "effects/fire.hpp"
#include "effects/rotation.hpp"
#include "effects/sprite_trail.hpp"

namespace retrace {

struct DemoStorage {
    SceneState scene;
    TrailState trail;  // starts at x index 255, y index 180; never reset
    RotationState rotation;
    FireState fire;
    SequencePosition position;
};

}  // namespace retrace
