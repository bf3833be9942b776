// The router every front end plays through, on a scripted device: the overlay's facts, the
// label after a key, the title, and every key transition seen by the port.
#include "host/study/front_end_router.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/study_keys.hpp"

namespace retrace {
namespace {

constexpr DosTime kTime{9, 5, 30, 25};

DesktopKey down(HidUsage usage) {
    return {.usage = usage};
}
DesktopKey up(HidUsage usage) {
    return {.usage = usage, .released = true};
}

constexpr HidUsage kHidA = 0x04;
constexpr HidUsage kHidEscapeKey = 0x29;

// What the device was asked to show, in order.
struct Shown {
    uint32_t frame = 0;
    bool redraw = false;  // the frame on screen again, not a new one
    bool studying = false;
    bool paused = false;
    bool overlay = false;
    Scene scene = Scene::kOpening;
    uint16_t step = 0;
    uint32_t in_scene = 0;
};

// A user at a device: keys handed over on the first poll after a frame is shown, and keys
// for each poll while study mode holds; once both run out, a held device closes.
class ScriptedDevice : public FrontEndDevice {
  public:
    std::map<uint32_t, std::vector<DesktopKey>> at_frame;
    std::vector<std::vector<DesktopKey>> while_held;
    std::vector<Shown> shown;
    std::vector<std::string> titles;
    std::vector<std::pair<uint32_t, DesktopKey>> delivered;

    void present(const IndexedFrame&, uint32_t frame, const StudyView& view, bool) override {
        on_screen_ = frame;
        record(view, false);
    }
    void redraw(const StudyView& view) override { record(view, true); }
    DeviceEvents poll(std::vector<DesktopKey>& keys) override {
        if (const auto due = at_frame.find(on_screen_); due != at_frame.end()) {
            keys.insert(keys.end(), due->second.begin(), due->second.end());
            at_frame.erase(due);
        } else if (holding_ && next_held_ < while_held.size()) {
            const auto& batch = while_held[next_held_++];
            keys.insert(keys.end(), batch.begin(), batch.end());
        }
        holding_ = false;
        return {.quit = closing_};
    }
    void wait_for_events() override {
        holding_ = true;
        closing_ = next_held_ == while_held.size() && at_frame.empty();
    }
    std::optional<uint8_t> pointed_entry() const override { return std::nullopt; }
    void save_palette(const DacEntries&, uint32_t) override {}
    void set_title(const char* title) override { titles.emplace_back(title); }
    void key_delivered(uint32_t frame, const DesktopKey& key) override {
        delivered.emplace_back(frame, key);
    }

  private:
    void record(const StudyView& view, bool redraw) {
        Shown entry{.frame = on_screen_,
                    .redraw = redraw,
                    .studying = view.studying,
                    .paused = view.paused,
                    .overlay = view.overlay != nullptr};
        if (view.overlay) {
            entry.scene = view.overlay->scene;
            entry.step = view.overlay->step;
            entry.in_scene = frame_in_scene(*view.overlay);
        }
        shown.push_back(entry);
    }

    uint32_t on_screen_ = 0;
    size_t next_held_ = 0;
    bool holding_ = true;
    bool closing_ = false;
};

class TimelineOut : public KeysOutput {
  public:
    void write(const KeySchedule& timeline) override { events = timeline.events(); }
    void commit() override {}
    std::vector<KeyEvent> events;
};

struct RouterRun {
    int exit_code = -1;
    std::vector<KeyEvent> timeline;
    uint64_t frames = 0;
};

RouterRun run_routed(ScriptedDevice& device, bool study, KeySchedule keys = {},
                     AfterTheEnd after_the_end = AfterTheEnd::kClose) {
    DemoProgram demo;
    TimelineOut timeline;
    RunSettings settings;
    settings.pinned_time = kTime;
    settings.keys = std::move(keys);
    settings.keys_out = &timeline;
    RouterPlay play;
    play.study = study;
    play.after_the_end = after_the_end;
    play.demo = &demo;
    FrontEndRouter router(play, device);
    RouterRun run;
    run.exit_code = run_on_host(settings, router, {}, demo.entry());
    run.timeline = timeline.events;
    for (const Shown& entry : device.shown)
        if (!entry.redraw) run.frames = std::max<uint64_t>(run.frames, entry.frame);
    return run;
}

std::vector<std::vector<DesktopKey>> typed(std::initializer_list<HidUsage> usages) {
    std::vector<std::vector<DesktopKey>> batches;
    for (const HidUsage usage : usages)
        batches.push_back({down(usage), up(usage)});
    return batches;
}

TEST(FrontEndRouter, AFireFrameNamesTheFireItsFrameWithinAndItsStepInOverlayAndTitle) {
    ScriptedDevice device;
    device.while_held = typed({kHidG, kHid1 + 2, kHid1 + 2, kHid0, kHid0, kHidEnter});
    run_routed(device, true);
    ASSERT_FALSE(device.shown.empty());
    const Shown& last = device.shown.back();
    EXPECT_EQ(last.frame, 3300u);
    EXPECT_TRUE(last.overlay);
    EXPECT_EQ(last.scene, Scene::kFire);
    EXPECT_EQ(last.in_scene, 59u);
    EXPECT_EQ(last.step, 25u);
    ASSERT_FALSE(device.titles.empty());
    EXPECT_EQ(device.titles.back(), "retrace \u00b7 frame 3300 \u00b7 fire 59/304");
}

TEST(FrontEndRouter, AfterTheDemoTheTitleSaysThatAKeyCloses) {
    ScriptedDevice device;
    for (uint32_t frame = 1; frame <= 40; ++frame)
        device.at_frame[frame] = {down(kHidA), up(kHidA)};
    KeySchedule escape;
    escape.add({0, 0x01});
    const RouterRun run = run_routed(device, false, escape, AfterTheEnd::kUntilKey);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(device.titles.empty());
    EXPECT_EQ(device.titles.front(), "retrace");
    EXPECT_EQ(device.titles.back(), "retrace \u00b7 press a key to close");

    ScriptedDevice closing;
    run_routed(closing, false, escape, AfterTheEnd::kClose);
    EXPECT_EQ(std::count(closing.titles.begin(), closing.titles.end(),
                         "retrace \u00b7 press a key to close"),
              0)
        << "--exit-at-end closes without a word";
}

TEST(FrontEndRouter, TheLabelFollowsAKeyOnTheFrameItIsHandledAt) {
    // F9 while playing: the frame on screen is drawn again at once, studying and paused.
    ScriptedDevice entering;
    entering.at_frame[100] = {down(kHidF9), up(kHidF9)};
    run_routed(entering, false);
    const auto f9 = std::find_if(entering.shown.begin(), entering.shown.end(),
                                 [](const Shown& entry) { return entry.studying; });
    ASSERT_NE(f9, entering.shown.end());
    EXPECT_EQ(f9->frame, 100u);
    EXPECT_TRUE(f9->redraw);
    EXPECT_TRUE(f9->paused);
    EXPECT_EQ(entering.titles.front(), "retrace");
    EXPECT_EQ(entering.titles.back(), "retrace \u00b7 frame 100 \u00b7 opening 100/303");

    // Space plays on from frame 1, Space at frame 10 pauses: "paused" before frame 11 shows.
    ScriptedDevice pausing;
    pausing.while_held = typed({kHidSpace});
    pausing.at_frame[10] = {down(kHidSpace), up(kHidSpace)};
    run_routed(pausing, true);
    const auto played = std::find_if(pausing.shown.begin(), pausing.shown.end(),
                                     [](const Shown& entry) { return entry.frame == 5; });
    ASSERT_NE(played, pausing.shown.end());
    EXPECT_FALSE(played->paused) << "playing";
    const auto paused =
        std::find_if(pausing.shown.begin(), pausing.shown.end(),
                     [](const Shown& entry) { return entry.paused && entry.frame > 1; });
    ASSERT_NE(paused, pausing.shown.end());
    EXPECT_EQ(paused->frame, 10u);
    EXPECT_TRUE(paused->redraw);
    EXPECT_EQ(pausing.shown.back().frame, 10u);
}

TEST(FrontEndRouter, EveryKeyTransitionStaysOnThePortForAWholeRetrace) {
    struct Case {
        const char* name;
        std::vector<DesktopKey> typed;  // all typed just before retrace 208
        std::vector<KeyEvent> timeline;
        uint64_t frames;  // the last frame shown
    };
    const std::vector<Case> cases = {
        {"an Escape tap at a polling frame ends the demo there",
         {down(kHidEscapeKey), up(kHidEscapeKey)},
         {{208, 0x01}},
         208},
        {"two taps, one retrace each way",
         {down(kHidA), up(kHidA), down(kHidA), up(kHidA)},
         {{208, 0x1E}, {209, 0x9E}, {209, 0x1E}, {210, 0x9E}},
         kFramesOfWholeRun},
        {"the keys after a tap wait behind it",
         {down(kHidA), up(kHidA), down(kHidEscapeKey), up(kHidEscapeKey)},
         {{208, 0x1E}, {209, 0x9E}, {209, 0x01}},
         209},
    };
    for (const Case& tap : cases) {
        SCOPED_TRACE(tap.name);
        ScriptedDevice device;
        device.at_frame[208] = tap.typed;  // read as retrace 208 begins
        const RouterRun run = run_routed(device, false);
        ASSERT_EQ(run.timeline.size(), tap.timeline.size());
        ASSERT_EQ(device.delivered.size(), tap.timeline.size());
        for (size_t i = 0; i < tap.timeline.size(); ++i) {
            EXPECT_EQ(run.timeline[i].frame, tap.timeline[i].frame) << i;
            EXPECT_EQ(run.timeline[i].scan_code, tap.timeline[i].scan_code) << i;
            EXPECT_EQ(device.delivered[i].first, tap.timeline[i].frame) << i;
        }
        EXPECT_EQ(run.frames, tap.frames);

        // The timeline replays the run exactly.
        KeySchedule replay;
        for (const KeyEvent& event : run.timeline)
            replay.add(event);
        ScriptedDevice replayed;
        EXPECT_EQ(run_routed(replayed, false, replay).frames, run.frames);
    }
}

}  // namespace
}  // namespace retrace
