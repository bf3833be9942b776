// The program's static storage: one record, all zero at start, fresh for every run.
#pragma once

#include "driver/scene_state.hpp"
#include "effects/rotation.hpp"

namespace retrace {

struct DemoStorage {
    SceneState scene;
    RotationState rotation;
};

}  // namespace retrace
