// The program's static storage: one record, all zero at start, fresh for every run.
#pragma once

#include "driver/scene_state.hpp"
#include "effects/fire.hpp"

namespace retrace {

struct DemoStorage {
    SceneState scene;
    FireState fire;
};

}  // namespace retrace
