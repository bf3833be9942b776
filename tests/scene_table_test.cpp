// The scene table that the sequence follows and --start-at counts frames by.
#include "driver/scene_table.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "driver/demo.hpp"
#include "driver/demo_storage.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

// Checks the scene table against literal frame numbers, then against a run of the demo itself. The
// first tests compare the sum of the lengths, first_frame_of and scene_at with fixed values. The
// last one plays run_demo on a virtual machine, notes the frame on which the stored scene changes
// and compares that list with the table, so a length changed in the table alone fails in both
// places.
TEST(SceneTableTest, ScenesAddUpToTheWholeRun) {
    uint32_t total = 0;
    for (const SceneLength& scene : kScenes)
        total += scene.frames;
    EXPECT_EQ(total, 4558u);
    EXPECT_EQ(kFramesOfWholeRun, 4558u);
}

TEST(SceneTableTest, EachSceneBeginsAfterTheLastFrameOfTheOneBefore) {
    // Frames count from 1 and a scene starts where the lengths before it end: opening lasts 303
    // frames, so title_1 begins on 304.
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

TEST(SceneTableTest, EachFrameFallsInTheSceneWhoseSpanHoldsIt) {
    // Out-of-range frames are clamped: 0 belongs to the first scene, 9999 to the last.
    const std::pair<uint32_t, std::string_view> frames[] = {
        {0, "opening"}, {1, "opening"},    {303, "opening"}, {304, "title_1"}, {3241, "trail_2"},
        {3242, "fire"}, {4088, "credits"}, {4089, "finale"}, {4558, "finale"}, {9999, "finale"},
    };
    for (const auto& [frame, scene] : frames)
        EXPECT_EQ(scene_at(frame).name, scene) << frame;
}

// A straight run: the frame on which the sequence enters each scene is the table's.
TEST(SceneTableTest, AStraightRunEntersEachSceneOnItsFirstFrame) {
    auto storage = std::make_unique<DemoStorage>();
    std::vector<std::pair<Scene, uint32_t>> entered;
    testing::TestHost host;
    // Recording a scene when it differs from the last one noted keeps one entry per change,
    // holding its first frame.
    host.on_retrace = [&](VirtualPc&, uint32_t frame) {
        if (entered.empty() || entered.back().first != storage->current_scene)
            entered.emplace_back(storage->current_scene, frame);
    };
    auto pc = std::make_unique<VirtualPc>(host);
    pc->boot_to_prompt("retrace");
    host.start(*pc);
    EXPECT_THROW(run_demo(*pc, *storage), ProgramExit);

    EXPECT_EQ(pc->frames(), kFramesOfWholeRun);
    ASSERT_EQ(entered.size(), kScenes.size());
    for (size_t i = 0; i < kScenes.size(); ++i) {
        EXPECT_EQ(entered[i].first, kScenes[i].scene) << kScenes[i].name;
        EXPECT_EQ(entered[i].second, first_frame_of(kScenes[i].name)) << kScenes[i].name;
    }
}

}  // namespace
}  // namespace retrace
