// Study mode on the virtual clock: whatever path reaches frame k shows a straight run's frame k.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dac_changes.hpp"
#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/study/study_session.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
namespace {

// One key going down, as ScriptedStudy hands it to the controller. Braces with a key alone, such
// as {kHidG}, leave shift false.
struct Press {
    HidUsage key = 0;
    bool shift = false;
};

// The palette counts as much as the pixels: the same colour indices under a different DAC make a
// different picture, even if text and size agree.
bool same_picture(const IndexedFrame& a, const IndexedFrame& b) {
    return a.width == b.width && a.height == b.height && a.text == b.text &&
           a.palette == b.palette && a.pixels == b.pixels;
}

// Frame k of a straight headless run, as --shot k scans it out.
class FrameGrab : public FrameOutput {
  public:
    explicit FrameGrab(uint32_t frame) : frame_(frame) {}
    // Other frames pass untouched, so picture keeps its default contents when the run ends before
    // frame_.
    void capture(const VirtualPc& pc, uint32_t frame) override {
        if (frame == frame_) scan_out(pc, *picture);
    }
    std::unique_ptr<IndexedFrame> picture = std::make_unique<IndexedFrame>();

  private:
    uint32_t frame_;
};

// A user at the keys: each held frame takes the next press; when they run out the window
// closes on the frame last shown.
class ScriptedStudy : public FrontEnd {
  public:
    explicit ScriptedStudy(std::vector<Press> presses) : presses_(std::move(presses)) {}

    // A frame the session does not count as seen passes without a picture or a press. The picture
    // is taken before the keys go in, so shown is what the user saw when pressing.
    void retrace(VirtualPc& pc, uint32_t frame) override {
        if (!session_.seen(pc, frame)) return;
        scan_out(pc, *shown);
        shown_frame = frame;
        polls = pc.keyboard().reads();
        // Asked again after each press, since a press may let the frame go. Presses left over wait
        // for the next frame held.
        while (session_.holding(frame)) {
            // Throwing leaves shown, shown_frame and polls as this frame set them, which is what
            // the tests read afterwards.
            if (next_ == presses_.size()) throw RunClosed{};
            const Press press = presses_[next_++];
            // A key the controller does not take fails the test, so a script cannot pass by having
            // its presses ignored.
            EXPECT_TRUE(session_.controller().key_down(press.key, press.shift, frame));
        }
        session_.leave(frame);
    }
    void run_ended() override { session_.ended(); }
    // After the end the screen stays while the user has keys left to press.
    bool keep_showing() override { return next_ < presses_.size(); }

    std::unique_ptr<IndexedFrame> shown = std::make_unique<IndexedFrame>();
    uint32_t shown_frame = 0;
    uint64_t polls = 0;

  private:
    StudySession session_{true};
    std::vector<Press> presses_;
    // Grows and is never reset, so a frame shown again takes the next press and not an old one.
    size_t next_ = 0;
};

// The time is pinned so that the straight run and the studied one start from the same clock and
// can be compared.
RunSettings settings_with(KeySchedule keys) {
    RunSettings settings;
    settings.pinned_time = DosTime{21, 7, 45, 10};
    settings.keys = std::move(keys);
    return settings;
}

// Types G, the decimal digits and Enter: go_to(491) is five presses. HID usages run from 1 to 9
// with 0 after the 9, so '0' needs its own case; counting from kHid1 would give the usage before
// it.
std::vector<Press> go_to(uint32_t frame) {
    std::vector<Press> presses{{kHidG}};
    for (const char digit : std::to_string(frame))
        presses.push_back({digit == '0' ? kHid0 : static_cast<HidUsage>(kHid1 + digit - '1')});
    presses.push_back({kHidEnter});
    return presses;
}

std::vector<Press> then(std::vector<Press> first, const std::vector<Press>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<Press> times(int count, Press press) {
    return std::vector<Press>(static_cast<size_t>(count), press);
}

// The presses must end with frame on the screen, and it is also the frame grabbed from the
// straight run.
struct SeekPath {
    const char* name;
    uint32_t frame;
    std::vector<Press> presses;
};

const uint32_t kFire = *first_frame_of("fire");
const uint32_t kRotation = *first_frame_of("rotation");

// The presses add up to the frame named. From frame 1, 23 shifted steps of 10 and two single ones
// reach 233; three shifted steps back from 521 reach 491. Frame 99999 settles on the last frame,
// then Home and three single steps give 4.
std::vector<SeekPath> seek_paths() {
    return {
        {"straight to k", 2345, go_to(2345)},
        {"k + 5 then back 5", kFire + 40, then(go_to(kFire + 45), times(5, {kHidComma}))},
        {"arrow keys back", kFire + 40, then(go_to(kFire + 43), times(3, {kHidLeft}))},
        {"next scene then back", kRotation,
         then(go_to(kRotation), {{kHidPageDown}, {kHidPeriod}, {kHidPageUp}, {kHidPageUp}})},
        {"shift steps", 1 + 10 * 23 + 2,
         then(times(23, {kHidPeriod, true}), times(2, {kHidRight}))},
        {"shift steps back", 491, then(go_to(521), times(3, {kHidComma, true}))},
        {"last frame, home, forward", 4,
         then(go_to(99999), {{kHidHome}, {kHidPeriod}, {kHidPeriod}, {kHidRight}})},
    };
}

TEST(StudySeek, EveryPathShowsTheFrameOfAStraightRun) {
    // Escape goes down 30 frames into the fire and up three later, so the paths that end at kFire
    // + 40 have both events behind them.
    const KeyEvent escape_in_fire[] = {{kFire + 30, 0x01}, {kFire + 33, 0x81}};
    for (const bool escape : {false, true}) {
        KeySchedule keys;
        if (escape)
            for (const KeyEvent& event : escape_in_fire)
                keys.add(event);
        for (const SeekPath& path : seek_paths()) {
            SCOPED_TRACE(std::string(path.name) + (escape ? ", Escape in the fire" : ""));
            FrameGrab straight(path.frame);
            FrameOutput* outputs[] = {&straight};
            run_headless(settings_with(keys), demo_main, outputs);

            ScriptedStudy study(path.presses);
            run_on_host(settings_with(keys), study, {}, demo_main);
            // Checked apart from the picture, because neighbouring frames may look alike and hide
            // a seek that is one off.
            EXPECT_EQ(study.shown_frame, path.frame);
            EXPECT_TRUE(same_picture(*study.shown, *straight.picture));
        }
    }
}

TEST(StudySeek, GoingPastTheEndSettlesOnTheLastFrame) {
    // Stepping on from the last frame plays on past the end; a frame beyond it is the last.
    ScriptedStudy study(then(go_to(kFramesOfWholeRun - 1), go_to(kFramesOfWholeRun + 300)));
    run_on_host(settings_with({}), study, {}, demo_main);
    // Frames count from 1, so the number of frames is also the number of the last one.
    EXPECT_EQ(study.shown_frame, kFramesOfWholeRun);
}

TEST(StudySeek, TheDacWalkStopsOnTheFirstFrameWhoseColoursDiffer) {
    const std::vector<uint32_t> changes =
        testing::dac_changes(settings_with({}).pinned_time.value());
    ASSERT_GE(changes.size(), 3u);

    // The walk starts at the first frame and each D moves to the next change, so the third press
    // must stop on changes[2].
    ScriptedStudy walk({{kHidD}, {kHidD}, {kHidD}});
    run_on_host(settings_with({}), walk, {}, demo_main);
    EXPECT_EQ(walk.shown_frame, changes[2]);
}

TEST(StudySeek, HostKeysLeaveThePortAlone) {
    class Polls : public FrameOutput {
      public:
        // Overwritten at each captured frame, so it ends as the count at the last one, matching
        // what ScriptedStudy keeps for its last shown frame.
        void capture(const VirtualPc& pc, uint32_t) override { polls = pc.keyboard().reads(); }
        uint64_t polls = 0;
    } straight;
    FrameOutput* outputs[] = {&straight};
    const int straight_exit = run_headless(settings_with({}), demo_main, outputs);

    // Every study key, then Space to play on to the end.
    ScriptedStudy study({{kHidTab},
                         {kHidTab},
                         {kHidP},
                         {kHidG},
                         {kHid1},
                         {kHidBackspace},
                         {kHidEnter},
                         {kHidPeriod},
                         {kHidComma},
                         {kHidPageDown},
                         {kHidHome},
                         {kHidSpace}});
    const int study_exit = run_on_host(settings_with({}), study, {}, demo_main);
    EXPECT_EQ(study_exit, straight_exit);
    // Space uses up the script, so if a later frame were held, retrace would throw RunClosed there
    // and this number would fall short.
    EXPECT_EQ(study.shown_frame, kFramesOfWholeRun);
    EXPECT_EQ(study.polls, straight.polls);
}

}  // namespace
}  // namespace retrace
