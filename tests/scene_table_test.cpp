// The scene table that the sequence follows and --start-at counts frames by.
#include "driver/scene_table.hpp"

#include <gtest/gtest.h>

namespace retrace {
namespace {

TEST(SceneTableTest, ScenesAddUpToTheWholeRun) {
    uint32_t total = 0;
    for (const SceneLength& scene : kScenes)
        total += scene.frames;
    EXPECT_EQ(total, 4558u);
    EXPECT_EQ(kFramesOfWholeRun, 4558u);
}

TEST(SceneTableTest, EachSceneBeginsAfterTheLastFrameOfTheOneBefore) {
    const std::pair<std::string_view, uint32_t> firsts[] = {
        {"opening", 1},    {"title_1", 304},   {"title_2", 623},  {"trail_1", 942},
        {"wobble", 1392},  {"rotation", 2027}, {"trail_2", 2792}, {"fire", 3242},
        {"credits", 3546}, {"finale", 4089},
    };
    for (const auto& [scene, first] : firsts)
        EXPECT_EQ(first_frame_of(scene), first) << scene;
    EXPECT_EQ(first_frame_of("exit"), std::nullopt);
    EXPECT_EQ(first_frame_of(""), std::nullopt);
    static_assert(first_frame_of("finale") == 4089u);
}

}  // namespace
}  // namespace retrace
