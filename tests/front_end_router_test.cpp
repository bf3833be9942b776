// The router every front end plays through, on a scripted device: the overlay's facts, the
// label after a key, the title, and every key transition seen by the port.
#include "host/study/front_end_router.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dac_changes.hpp"
#include "driver/scene_table.hpp"
#include "host/study/difference_view.hpp"
#include "host/study/study_keys.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"

namespace retrace {
namespace {

// Both the routed runs and the straight run in dac_changes are pinned to this time, so that their
// frame numbers can be compared.
constexpr DosTime kTime{9, 5, 30, 25};

DesktopKey down(HidUsage usage) {
    return {.usage = usage};
}
DesktopKey up(HidUsage usage) {
    return {.usage = usage, .released = true};
}

// These are USB usages, as a desktop delivers them. On the port the same keys appear as scan codes
// 0x1E and 0x01.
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
    int runs_ended = 0;  // before it was shown
    ViewKind view = ViewKind::kPicture;
    std::optional<uint32_t> marked_frame;  // frame A, when X shows the differences from it
    FrameDifference difference;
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
    std::vector<std::pair<ClipRange, RunSettings>> recordings;
    int runs_ended = 0;       // the first run's end, then each replay's that reached the end again
    bool records = true;      // whether it makes the videos asked of it
    std::string clip_status;  // the overlay's clip line, as drawn last

    void present(const IndexedFrame&, uint32_t frame, const StudyView& view, bool) override {
        on_screen_ = frame;
        record(view, false);
    }
    void redraw(const StudyView& view) override { record(view, true); }
    DeviceEvents poll(std::vector<DesktopKey>& keys) override {
        // A device that is never let go closes, so a fault ends the test instead of hanging it.
        if (shown.size() > 50'000) return {.quit = true};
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
    PointerState pointer() const override { return {}; }
    void save_palette(const DacEntries&, uint32_t) override {}
    bool record_clip(ClipRange clip, const RunSettings& repeat) override {
        recordings.emplace_back(clip, repeat);
        return records;
    }
    void set_title(const char* title) override { titles.emplace_back(title); }
    void key_delivered(uint32_t frame, const DesktopKey& key) override {
        delivered.emplace_back(frame, key);
    }
    void run_ended(uint32_t) override { ++runs_ended; }

  private:
    void record(const StudyView& view, bool redraw) {
        Shown entry{.frame = on_screen_,
                    .redraw = redraw,
                    .studying = view.studying,
                    .paused = view.paused,
                    .overlay = view.overlay != nullptr,
                    .runs_ended = runs_ended,
                    .view = view.screen ? view.screen->kind : ViewKind::kPicture,
                    .marked_frame = std::nullopt,
                    .difference = {}};
        if (view.overlay) {
            entry.scene = view.overlay->scene;
            entry.step = view.overlay->step;
            entry.in_scene = frame_in_scene(*view.overlay);
            clip_status = view.overlay->clip_status;
        }
        if (view.screen && view.screen->difference && view.screen->marked) {
            entry.marked_frame = view.screen->marked_frame;
            entry.difference = difference_between(*view.screen->marked, *view.screen->picture);
        }
        shown.push_back(entry);
    }

    uint32_t on_screen_ = 0;
    size_t next_held_ = 0;
    // Starts true so that a first poll can hand over a batch without a wait before it.
    bool holding_ = true;
    bool closing_ = false;
};

// Keeps the recorded key events in memory, so commit has nothing left to do.
class TimelineOut : public KeysOutput {
  public:
    void write(const KeySchedule& timeline) override { events = timeline.events(); }
    void commit() override {}
    std::vector<KeyEvent> events;
};

struct RouterRun {
    int exit_code = -1;
    std::vector<KeyEvent> timeline;
    // The highest frame presented, which need not be the last one, since study mode can go back.
    uint64_t frames = 0;
};

// Plays the demo through a router on the given device and returns once the run is over. Keys can
// arrive in two ways: from the device's scripts, or from the schedule in keys, which does not pass
// through the device. What was shown stays in device for the caller to examine.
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

// Each key gets a batch of its own, so the router handles it and waits again before the next one
// comes.
std::vector<std::vector<DesktopKey>> typed(std::initializer_list<HidUsage> usages) {
    std::vector<std::vector<DesktopKey>> batches;
    for (const HidUsage usage : usages)
        batches.push_back({down(usage), up(usage)});
    return batches;
}

// G, the frame's digits, Enter: one batch each.
std::vector<std::vector<DesktopKey>> go_to(uint32_t frame) {
    std::vector<std::vector<DesktopKey>> batches = typed({kHidG});
    for (const char digit : std::to_string(frame)) {
        // The usages run from 1 to 9 with 0 apart, so 0 needs its own case. Frame 208 becomes five
        // batches: G, 2, 0, 8 and Enter.
        const HidUsage usage = digit == '0' ? kHid0 : static_cast<HidUsage>(kHid1 + digit - '1');
        batches.push_back({down(usage), up(usage)});
    }
    batches.push_back({down(kHidEnter), up(kHidEnter)});
    return batches;
}

// Keys pressed and released all at once, as a script sends them with no delay.
std::vector<DesktopKey> together(std::initializer_list<DesktopKey> keys) {
    std::vector<DesktopKey> batch;
    for (const DesktopKey& key : keys) {
        batch.push_back(key);
        // The release carries the shift state of its press. Two presses of D become down, up,
        // down, up in a single batch, so the router gets them all in one poll.
        batch.push_back({.usage = key.usage, .released = true, .shift = key.shift});
    }
    return batch;
}

DesktopKey shifted(HidUsage usage) {
    return {.usage = usage, .shift = true};
}

uint32_t next_dac_change(uint32_t from) {
    const std::vector<uint32_t> changes = testing::dac_changes(kTime);
    return *std::upper_bound(changes.begin(), changes.end(), from);
}

// The frame held last, where the user stands when the device closes.
uint32_t last_held(const ScriptedDevice& device) {
    // Searches from the back because entries that are not paused, such as a DOS screen, can follow
    // the last hold. The result is 0 if nothing was ever held.
    for (auto entry = device.shown.rbegin(); entry != device.shown.rend(); ++entry)
        if (entry->paused) return entry->frame;
    return 0;
}

TEST(FrontEndRouter, AFireFrameNamesTheFireItsFrameWithinAndItsStepInOverlayAndTitle) {
    ScriptedDevice device;
    // kHid1 + 2 is the digit 3, so the keys spell G, 3, 3, 0, 0, Enter.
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
    // The title has to agree with the overlay: the same frame 3300 and the same 59 within the
    // scene.
    EXPECT_EQ(device.titles.back(), "retrace \u00b7 frame 3300 \u00b7 fire 59/304");
}

TEST(FrontEndRouter, AfterTheDemoTheTitleSaysThatAKeyCloses) {
    ScriptedDevice device;
    // The demo ends early through the scheduled Escape. Taps on this many frames leave some for
    // the time after it, when a key has to close the screen.
    for (uint32_t frame = 1; frame <= 40; ++frame)
        device.at_frame[frame] = {down(kHidA), up(kHidA)};
    KeySchedule escape;
    // Scan code 0x01 is Escape going down, scheduled for frame 0.
    escape.add({0, 0x01});
    const RouterRun run = run_routed(device, false, escape, AfterTheEnd::kUntilKey);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(device.titles.empty());
    EXPECT_EQ(device.titles.front(), "retrace");
    EXPECT_EQ(device.titles.back(), "retrace \u00b7 press a key to close");

    ScriptedDevice closing;
    // This device has no keys at all, so the run has to finish without waiting for one.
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
    // The first studying entry is the immediate answer to F9. Later entries would not show whether
    // the label came at once or a frame late.
    const auto f9 = std::find_if(entering.shown.begin(), entering.shown.end(),
                                 [](const Shown& entry) { return entry.studying; });
    ASSERT_NE(f9, entering.shown.end());
    EXPECT_EQ(f9->frame, 100u);
    EXPECT_TRUE(f9->redraw);
    EXPECT_TRUE(f9->paused);
    EXPECT_EQ(entering.titles.front(), "retrace");
    // No batches are scripted, so the device closes at the first hold and the title stays at frame
    // 100.
    EXPECT_EQ(entering.titles.back(), "retrace \u00b7 frame 100 \u00b7 opening 100/303");

    // Space plays on from frame 1, Space at frame 10 pauses: "paused" before frame 11 shows.
    ScriptedDevice pausing;
    // The first hold releases Space and play begins. The entry for frame 10 keeps the device from
    // closing before the second Space has been read.
    pausing.while_held = typed({kHidSpace});
    pausing.at_frame[10] = {down(kHidSpace), up(kHidSpace)};
    run_routed(pausing, true);
    const auto played = std::find_if(pausing.shown.begin(), pausing.shown.end(),
                                     [](const Shown& entry) { return entry.frame == 5; });
    ASSERT_NE(played, pausing.shown.end());
    EXPECT_FALSE(played->paused) << "playing";
    // Frame 1 is left out because study mode already holds there before the first Space.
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
    // A release is the press code with bit 7 set, so 0x1E becomes 0x9E. In the second case A goes
    // down at 208 and up at 209; the second press may share 209 with that release, but its own
    // release has to wait until 210. After an Escape press the demo is over, so its release never
    // reaches the timeline.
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
        // The device's reports and the recorded timeline have to list the same transitions. Equal
        // sizes are asserted first because the loop indexes both by the timeline expected.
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
        // This device has no script, so all keys come from the schedule. An equal last frame shows
        // that the recorded timeline is enough to repeat the run.
        ScriptedDevice replayed;
        EXPECT_EQ(run_routed(replayed, false, replay).frames, run.frames);
    }
}

TEST(FrontEndRouter, PlayingOnFromTheLastFrameEndsAsAStraightRunDoes) {
    constexpr uint32_t kLast = kFramesOfWholeRun;
    // Four different keys that leave the last frame: each has to reach the same end. F9 also
    // leaves study mode, which changes what the later keys do.
    for (const HidUsage on : {kHidSpace, kHidPeriod, kHidRight, kHidF9}) {
        SCOPED_TRACE("usage " + std::to_string(on));
        // With --exit-at-end the run is over at once, exit code 0.
        ScriptedDevice closing;
        closing.while_held = go_to(kLast);
        closing.while_held.push_back(together({down(on)}));
        EXPECT_EQ(run_routed(closing, true).exit_code, 0);
        ASSERT_FALSE(closing.shown.empty());
        EXPECT_EQ(closing.shown.back().frame, kLast) << "no DOS screen";

        // Without it the DOS screen stays until a key goes down; while studying, study mode
        // still answers there: back to the last frame, one more back, and on to the end again.
        ScriptedDevice staying;
        staying.while_held = go_to(kLast);
        staying.while_held.push_back(together({down(on)}));
        // Three frames into the DOS screen, comma returns to the last frame. The next hold's comma
        // steps to kLast - 1, and the Space after it plays to the end again. The A waits at kLast
        // + 5, beyond the frame where the first stay is left, so only the second stay can reach
        // it.
        staying.at_frame[kLast + 3] = together({down(kHidComma)});
        staying.while_held.push_back(together({down(kHidComma)}));
        staying.while_held.push_back(together({down(kHidSpace)}));
        staying.at_frame[kLast + 5] = together({down(kHidA)});  // no study key
        EXPECT_EQ(run_routed(staying, true, {}, AfterTheEnd::kUntilKey).exit_code, 0);
        EXPECT_TRUE(std::any_of(staying.shown.begin(), staying.shown.end(), [](const Shown& entry) {
            return entry.frame > kLast;
        })) << "the DOS screen";
        if (on == kHidF9) {
            // Out of study, the comma at kLast + 3 is just a key that closes the screen, so the A
            // at kLast + 5 is still unread.
            EXPECT_EQ(staying.at_frame.size(), 1u) << "out of study, the first key ends it";
            continue;
        }
        EXPECT_TRUE(std::any_of(staying.shown.begin(), staying.shown.end(), [](const Shown& entry) {
            return entry.paused && entry.frame == kLast - 1;
        })) << "back from the DOS screen";
        EXPECT_TRUE(staying.at_frame.empty()) << "every key was read";
        EXPECT_LE(staying.shown.back().frame, kLast + 5) << "the key ended it";
    }
}

// R hands the device the clip and the settings that make this run again, its time and its
// keys; the program never sees the R.
TEST(FrontEndRouter, StudysRecordingKeyHandsTheDeviceTheClipAndTheRunAgain) {
    ScriptedDevice device;
    device.while_held = typed({kHidR, kHidPeriod, kHidM, kHidPeriod, kHidPeriod, kHidR});
    KeySchedule keys;
    keys.add({.frame = 900, .scan_code = 0x01});
    run_routed(device, true, keys);
    ASSERT_EQ(device.recordings.size(), 2u);
    EXPECT_FALSE(device.recordings[0].first.limited()) << "nothing marked: the whole run";
    EXPECT_EQ(device.recordings[1].first.first, 2u);
    EXPECT_EQ(device.recordings[1].first.last, 4u);
    for (const auto& [clip, repeat] : device.recordings) {
        ASSERT_TRUE(repeat.pinned_time);
        EXPECT_EQ(repeat.pinned_time->hour, kTime.hour);
        EXPECT_EQ(repeat.pinned_time->hundredths, kTime.hundredths);
        ASSERT_EQ(repeat.keys.events().size(), 1u);
        EXPECT_EQ(repeat.keys.events()[0].frame, 900u);
    }
    EXPECT_TRUE(device.delivered.empty());
    EXPECT_EQ(device.clip_status, "recording: its progress shows below");
}

// A device that makes no videos has the overlay name the command that makes this one.
TEST(FrontEndRouter, WhereNoVideoIsMadeTheOverlayNamesTheCommandThatMakesIt) {
    const struct {
        std::vector<std::vector<DesktopKey>> keys;
        std::string status;
    } cases[] = {
        {typed({kHidR}), "no video here: --headless --record"},
        {typed({kHidPeriod, kHidM, kHidPeriod, kHidPeriod, kHidR}),
         "no video here: --headless --from 2 --to 4 --record"},
    };
    for (const auto& c : cases) {
        ScriptedDevice device;
        device.records = false;
        device.while_held = c.keys;
        run_routed(device, true);
        ASSERT_EQ(device.recordings.size(), 1u);
        EXPECT_EQ(device.clip_status, c.status);
    }
}

// A pause on the DOS screen after the end holds it at the next retrace, with no run replayed
// for it (a replay would never reach that frame, end, and replay again to the last one); back
// from there is the run's last frame.
TEST(FrontEndRouter, APauseAfterTheEndHoldsTheDosScreenWithoutAReplay) {
    constexpr uint32_t kLast = kFramesOfWholeRun;
    const struct {
        const char* name;
        std::vector<std::pair<uint32_t, HidUsage>> keys;
    } cases[] = {
        {"Space", {{kLast + 3, kHidSpace}}},
        {"F9 out and in again", {{kLast + 3, kHidF9}, {kLast + 5, kHidF9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice device;
        device.while_held = go_to(kLast);
        device.while_held.push_back(together({down(kHidSpace)}));  // on past the end
        for (const auto& [frame, usage] : c.keys)
            device.at_frame[frame] = together({down(usage)});
        device.while_held.push_back(together({down(kHidComma)}));
        run_routed(device, true, {}, AfterTheEnd::kStay);
        const auto held =
            std::find_if(device.shown.begin(), device.shown.end(),
                         [](const Shown& entry) { return entry.paused && entry.frame > kLast; });
        ASSERT_NE(held, device.shown.end()) << "the DOS screen held";
        EXPECT_EQ(held->frame, c.keys.back().first + 1) << "at the next retrace";
        EXPECT_EQ(held->runs_ended, 1) << "no run replayed to the end";
        EXPECT_EQ(last_held(device), kLast) << "back from the DOS screen";
        EXPECT_TRUE(device.at_frame.empty());
    }
}

TEST(FrontEndRouter, TwoWalksAtTheLastFrameStopThereOnce) {
    ScriptedDevice device;
    device.while_held = go_to(kFramesOfWholeRun);
    // Both taps arrive in one batch, so the second walk is already waiting when the first stops
    // for want of a later change.
    device.while_held.push_back(together({down(kHidD), down(kHidD)}));
    run_routed(device, true);
    EXPECT_EQ(last_held(device), kFramesOfWholeRun);
    // All entries are checked, not just the last, so a counter that ran on and then came back
    // would fail too.
    for (const Shown& entry : device.shown)
        ASSERT_LE(entry.frame, kFramesOfWholeRun + 2) << "no frame counter runs on";
}

TEST(FrontEndRouter, AWalkStartsFromTheTargetAndTheKeysAfterItWaitForIt) {
    const uint32_t fire = *first_frame_of("fire");
    struct Case {
        const char* name;
        std::vector<DesktopKey> typed;  // together, while holding the fire's first frame
        uint32_t lands_on;
    };
    // The expected frames come from a straight run without the router. In the first case the walk
    // has to search from fire - 10, not from fire. In the last, the three steps count from where
    // the walk lands; taken before it had landed, they would be lost or counted from the wrong
    // frame.
    const std::vector<Case> cases = {
        {"ten back, then the walk from there", together({shifted(kHidComma), down(kHidD)}),
         next_dac_change(fire - 10)},
        {"the walk, then Home", together({down(kHidD), down(kHidHome)}), 1},
        {"the walk, then three steps",
         together({down(kHidD), down(kHidPeriod), down(kHidPeriod), down(kHidPeriod)}),
         next_dac_change(fire) + 3},
    };
    for (const Case& keys : cases) {
        SCOPED_TRACE(keys.name);
        ScriptedDevice device;
        device.while_held = go_to(fire);
        device.while_held.push_back(keys.typed);
        run_routed(device, true);
        // With all batches used, the device closes at the next hold, so the last held frame is
        // where the keys led.
        EXPECT_EQ(last_held(device), keys.lands_on);
    }
}

TEST(FrontEndRouter, XCountsThePixelsThatDifferFromFrameAAsTheirShotsDo) {
    constexpr uint32_t kA = 3300;  // the fire
    constexpr uint32_t kB = 3600;  // the credits: another picture and another DAC
    testing::TempDir shots;
    ASSERT_EQ(testing::run_retrace({"--headless", "--time", "09:05:30.25", "--shot", "3300,3600",
                                    "--shot-dir", shots.path().string()})
                  .exit_code,
              0);
    testing::DecodedPng a, b;
    ASSERT_TRUE(testing::decode_png((shots.path() / "frame-03300.png").string(), a));
    ASSERT_TRUE(testing::decode_png((shots.path() / "frame-03600.png").string(), b));
    uint32_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += a.pixels[i] != b.pixels[i];
    size_t entries = 0;
    for (size_t i = 0; i < 256; ++i)
        entries += a.palette[i] != b.palette[i];
    ASSERT_GT(differing, 0u);
    ASSERT_GT(entries, 0u);

    // A is marked, then the run goes back past it (a replay from frame 1) and on to B.
    ScriptedDevice device;
    for (const auto& keys : {go_to(kA), typed({kHidM}), go_to(10), go_to(kB), typed({kHidX})})
        device.while_held.insert(device.while_held.end(), keys.begin(), keys.end());
    run_routed(device, true);
    ASSERT_FALSE(device.shown.empty());
    const Shown& last = device.shown.back();
    EXPECT_EQ(last.frame, kB);
    ASSERT_EQ(last.marked_frame, kA);
    EXPECT_EQ(last.difference.pixels, differing);
    EXPECT_EQ(last.difference.entries().size(), entries);
}

TEST(FrontEndRouter, VShowsTheViewsInTurnAndTheDeviceIsToldWhichOne) {
    ScriptedDevice device;
    device.while_held = typed({kHidV, kHidV, kHidV});
    run_routed(device, true);
    std::vector<ViewKind> views;
    for (const Shown& entry : device.shown)
        if (entry.redraw && (views.empty() || views.back() != entry.view))
            views.push_back(entry.view);
    EXPECT_EQ(views, (std::vector<ViewKind>{ViewKind::kVideoMemory, ViewKind::kDemoState,
                                            ViewKind::kPicture}));
}

}  // namespace
}  // namespace retrace
