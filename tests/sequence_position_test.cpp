// The driver's own note of where the sequence stands, as the host reads it at each retrace.
#include <gtest/gtest.h>

#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/demo_program.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// The scene a frame lies in by the table's lengths.
Scene scene_by_table(uint32_t frame) {
    // Frames count from 1. After each addition `first` is the first frame of the next scene: if
    // the first scene had 100 frames it would become 101, and frames 1 to 100 would fall below it.
    uint32_t first = 1;
    for (const SceneLength& scene : kScenes) {
        first += scene.frames;
        if (frame < first) return scene.scene;
    }
    // Reached by a frame beyond the sum of all the lengths.
    return Scene::kFinale;
}

TEST(SequencePosition, EveryFrameLiesInTheSceneTheTableGivesIt) {
    DemoProgram demo;
    EXPECT_EQ(demo.position().step, 0) << "before the run begins";
    std::vector<SequencePosition> seen;
    // The callback only records; the comparison waits until the run is over.
    const auto run = testing::run_on_fresh_pc(
        demo.entry(), {}, [&](VirtualPc&, uint32_t) { seen.push_back(demo.position()); });
    ASSERT_EQ(seen.size(), kFramesOfWholeRun);
    uint16_t last_step = 0;
    for (uint32_t frame = 1; frame <= seen.size(); ++frame) {
        // The first retrace is frame 1 but lies at index 0.
        const SequencePosition& position = seen[frame - 1];
        ASSERT_EQ(position.scene, scene_by_table(frame)) << "frame " << frame;
        // A step may last many frames, so equal values pass; only a step back fails.
        ASSERT_GE(position.step, last_step) << "frame " << frame;
        last_step = position.step;
    }
    EXPECT_GT(seen.back().step, seen.front().step);
    EXPECT_EQ(demo.position().scene, Scene::kFinale) << "the last position stays after the end";
    EXPECT_EQ(run.exit_code, 0);
}

TEST(SequencePosition, EscapeInTheFireMovesOnToTheFade) {
    const uint32_t fire = *first_frame_of("fire");
    DemoProgram demo;
    SequencePosition in_fire, after;
    // Escape goes down 20 frames into the fire and is released one frame later, 0x81 being the
    // press code with its top bit set.
    testing::run_on_fresh_pc(demo.entry(), testing::keys_of({{fire + 20, 0x01}, {fire + 21, 0x81}}),
                             [&](VirtualPc&, uint32_t frame) {
                                 if (frame == fire + 20) in_fire = demo.position();
                                 if (frame == fire + 23) after = demo.position();
                             });
    EXPECT_EQ(in_fire.scene, Scene::kFire);
    // The fade still belongs to the fire's scene, so only the step can show that Escape was acted
    // on.
    EXPECT_EQ(after.scene, Scene::kFire);
    EXPECT_GT(after.step, in_fire.step) << "the fade after the fire is the next step";
}

}  // namespace
}  // namespace retrace
