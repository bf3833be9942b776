// The pointer in study mode through the router: the scrub bar's press and drag, its DAC ticks,
// the pixel report and W, on a scripted device whose canvas is the window's at scale 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dac_changes.hpp"
#include "host/study/frame_inspector.hpp"
#include "host/study/front_end_router.hpp"
#include "host/study/scrub_bar.hpp"
#include "host/study/scrub_thumbnails.hpp"
#include "host/study/sequence_tag.hpp"
#include "host/study/study_keys.hpp"
#include "platform/dac.hpp"

namespace retrace {
namespace {

constexpr DosTime kTime{9, 5, 30, 25};
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// One poll while a frame is held: where the pointer is, where it went down and where it was
// dragged to since the last poll, the keys.
struct Gesture {
    int x = -1;
    int y = -1;
    bool held = false;
    std::optional<CanvasPoint> pressed_at;
    std::optional<CanvasPoint> dragged_to;
    std::vector<HidUsage> keys;
};

Gesture at(int x, int y) {
    return {.x = x, .y = y, .held = false, .pressed_at = {}, .dragged_to = {}, .keys = {}};
}
Gesture press(int x, int y) {
    return {.x = x,
            .y = y,
            .held = true,
            .pressed_at = CanvasPoint{x, y},
            .dragged_to = CanvasPoint{x, y},
            .keys = {}};
}
Gesture drag(int x, int y) {
    return {.x = x,
            .y = y,
            .held = true,
            .pressed_at = {},
            .dragged_to = CanvasPoint{x, y},
            .keys = {}};
}
// Down at `from`, dragged to `to` and let go, all between two polls; then the pointer left, as
// a finger does when it lifts.
Gesture flick(CanvasPoint from, CanvasPoint to) {
    return {.x = -1, .y = -1, .held = false, .pressed_at = from, .dragged_to = to, .keys = {}};
}
Gesture keys(std::vector<HidUsage> usages, int x = -1, int y = -1) {
    return {.x = x,
            .y = y,
            .held = false,
            .pressed_at = {},
            .dragged_to = {},
            .keys = std::move(usages)};
}

// What the device was asked to show: the frame, and the overlay's facts then.
struct Drawn {
    uint32_t frame = 0;
    bool paused = false;
    std::optional<PixelOrigin> pixel;
    std::vector<uint32_t> ticks;   // the frames the scrub bar marks as changing the DAC
    size_t gestures_taken = 0;     // how many gestures the device had handed on by then
    uint32_t thumbnail_frame = 0;  // the scrub bar's thumbnail: its frame and pixels; 0: none
    std::vector<uint8_t> thumbnail;
};

class PointerDevice : public FrontEndDevice {
  public:
    std::vector<Gesture> gestures;
    std::vector<Drawn> drawn;

    void present(const IndexedFrame&, uint32_t frame, const StudyView& view, bool) override {
        on_screen_ = frame;
        record(view);
    }
    void redraw(const StudyView& view) override { record(view); }
    DeviceEvents poll(std::vector<DesktopKey>& keys) override {
        if (drawn.size() > 50'000) return {.quit = true};
        DeviceEvents events;
        if (holding_ && next_ < gestures.size()) {
            const Gesture& gesture = gestures[next_++];
            pointer_ = {gesture.x, gesture.y, kWidth, kHeight, gesture.held};
            events.pointer_moved = true;
            events.pressed_at = gesture.pressed_at;
            events.dragged_to = gesture.dragged_to;
            for (const HidUsage usage : gesture.keys) {
                keys.push_back({.usage = usage});
                keys.push_back({.usage = usage, .released = true});
            }
        }
        holding_ = false;
        events.quit = closing_;
        return events;
    }
    void wait_for_events() override {
        holding_ = true;
        closing_ = next_ == gestures.size();
    }
    PointerState pointer() const override { return pointer_; }
    void save_palette(const DacEntries&, uint32_t) override {}
    void set_title(const char*) override {}

    uint32_t last_held() const {
        for (auto entry = drawn.rbegin(); entry != drawn.rend(); ++entry)
            if (entry->paused) return entry->frame;
        return 0;
    }

  private:
    void record(const StudyView& view) {
        Drawn entry;
        entry.frame = on_screen_;
        entry.paused = view.paused;
        entry.gestures_taken = next_;
        if (view.overlay) {
            entry.pixel = view.overlay->pointed_pixel;
            if (const ScrubThumbnail* thumbnail = view.overlay->thumbnail) {
                entry.thumbnail_frame = thumbnail->frame;
                entry.thumbnail.assign(thumbnail->rgb.begin(), thumbnail->rgb.end());
            }
            const auto changes = view.overlay->dac_changes;
            for (uint32_t frame = 0; frame < changes.size(); ++frame)
                if (changes[frame]) entry.ticks.push_back(frame);
        }
        drawn.push_back(std::move(entry));
    }

    PointerState pointer_{};
    uint32_t on_screen_ = 0;
    size_t next_ = 0;
    bool holding_ = true;
    bool closing_ = false;
};

void study(PointerDevice& device) {
    DemoProgram demo;
    RunSettings settings;
    settings.pinned_time = kTime;
    RouterPlay play;
    play.study = true;
    play.after_the_end = AfterTheEnd::kClose;
    play.demo = &demo;
    FrontEndRouter router(play, device);
    run_on_host(settings, router, {}, demo.entry());
}

// G, the frame's digits, Enter.
std::vector<HidUsage> go_to(uint32_t frame) {
    std::vector<HidUsage> usages = {kHidG};
    for (const char digit : std::to_string(frame))
        usages.push_back(digit == '0' ? kHid0 : static_cast<HidUsage>(kHid1 + digit - '1'));
    usages.push_back(kHidEnter);
    return usages;
}

const ScrubBar kBar = scrub_bar_of(kWidth, kHeight, kFramesOfWholeRun);

TEST(StudyPointer, APressOnTheScrubBarLandsOnTheFrameUnderItAndADragFollowsThePointer) {
    const int middle = kBar.left + kBar.length / 2;
    PointerDevice clicked;
    clicked.gestures = {press(middle, kBar.y), at(middle, kBar.y)};
    study(clicked);
    EXPECT_EQ(clicked.last_held(), kBar.frame_at(middle));
    EXPECT_EQ(kBar.x_of(clicked.last_held()), middle) << "the frame drawn at that very column";

    // Down near the start, dragged right and off the bar's rows, let go: the frame follows the
    // pointer's column all the way; moves after the release do nothing.
    const int right = kBar.left + kBar.length * 3 / 4;
    PointerDevice dragged;
    dragged.gestures = {press(kBar.left + 10, kBar.y + 2), drag(middle, kBar.y - 300),
                        drag(right, 40), at(right, 40), at(kBar.left + 5, kBar.y)};
    study(dragged);
    std::vector<uint32_t> held;
    for (const Drawn& entry : dragged.drawn)
        if (entry.paused && (held.empty() || held.back() != entry.frame))
            held.push_back(entry.frame);
    EXPECT_EQ(held, (std::vector<uint32_t>{0, 1, kBar.frame_at(kBar.left + 10),
                                           kBar.frame_at(middle), kBar.frame_at(right)}));

    // A press on the picture is no scrub, and nor is a drag from there across the bar.
    PointerDevice elsewhere;
    elsewhere.gestures = {press(640, 480), drag(middle, kBar.y), at(middle, kBar.y)};
    study(elsewhere);
    EXPECT_EQ(elsewhere.last_held(), 1u);
}

TEST(StudyPointer, ADragWhollyBetweenTwoPollsLandsWhereItWasLetGo) {
    const int quarter = kBar.left + kBar.length / 4;
    const int right = kBar.left + kBar.length * 3 / 4;
    // The press decides whether it scrubs, the release point where it lands; the pointer has
    // left the canvas by the poll, which seeks nothing more.
    struct Case {
        CanvasPoint from;
        CanvasPoint to;
        uint32_t lands_on;
    };
    const Case cases[] = {
        {{quarter, kBar.y}, {right, kBar.y - 200}, kBar.frame_at(right)},
        {{right, kBar.y}, {quarter, kBar.y}, kBar.frame_at(quarter)},
        {{quarter, kBar.y}, {quarter, kBar.y}, kBar.frame_at(quarter)},
        {{640, 480}, {right, kBar.y}, 1},
    };
    for (const Case& one : cases) {
        PointerDevice device;
        device.gestures = {flick(one.from, one.to), at(-1, -1)};
        study(device);
        EXPECT_EQ(device.last_held(), one.lands_on) << one.from.x << " to " << one.to.x;
    }
}

// Frames of a plain headless run, as the machine shows them.
std::map<uint32_t, IndexedFrame> plain_frames(const std::vector<uint32_t>& wanted) {
    class Frames : public FrameOutput {
      public:
        explicit Frames(const std::vector<uint32_t>& wanted) : wanted_(wanted) {}
        void capture(const VirtualPc& pc, uint32_t frame) override {
            if (std::find(wanted_.begin(), wanted_.end(), frame) != wanted_.end())
                scan_out(pc, frames[frame]);
        }
        std::map<uint32_t, IndexedFrame> frames;

      private:
        std::vector<uint32_t> wanted_;
    } output(wanted);
    FrameOutput* outputs[] = {&output};
    RunSettings settings;
    settings.pinned_time = kTime;
    DemoProgram demo;
    run_headless(settings, demo.entry(), outputs);
    return std::move(output.frames);
}

// `frame` in `width` × `height` RGB, each pixel the source pixel it falls on, colours widened
// from the DAC's 6 bits as the shots widen them.
std::vector<uint8_t> shrunk(const IndexedFrame& frame, int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t index = frame.at(x * frame.width / width, y * frame.height / height);
            for (int channel = 0; channel < 3; ++channel)
                rgb.push_back(expand_six_bits(frame.palette[index * 3u + channel]));
        }
    }
    return rgb;
}

TEST(StudyPointer, HoveringTheBarShowsTheFrameUnderThePointerInSmallKeptForTheNextVisit) {
    // The title, the rotation and the fire; then back over the first column.
    const int columns[] = {kBar.left + 60, kBar.left + kBar.length / 2,
                           kBar.left + kBar.length * 3 / 4};
    PointerDevice device;
    for (const int x : columns)
        device.gestures.push_back(at(x, kBar.y));
    device.gestures.push_back(at(columns[0], kBar.y + 4));
    // Pressed on the bar the picture itself follows the pointer: no thumbnail is drawn.
    device.gestures.push_back(press(columns[1], kBar.y));
    study(device);

    std::vector<uint32_t> frames;
    for (const int x : columns)
        frames.push_back(kBar.frame_at(x));
    const std::map<uint32_t, IndexedFrame> plain = plain_frames(frames);
    const int width = kThumbnailDotsWide * kBar.scale;
    const int height = kThumbnailDotsHigh * kBar.scale;
    for (size_t gesture = 1; gesture <= std::size(columns) + 1; ++gesture) {
        const uint32_t frame = frames[(gesture - 1) % std::size(columns)];
        std::vector<const Drawn*> drawn;
        for (const Drawn& entry : device.drawn)
            if (entry.gestures_taken == gesture) drawn.push_back(&entry);
        ASSERT_FALSE(drawn.empty()) << gesture;
        const Drawn& last = *drawn.back();
        EXPECT_EQ(last.frame, 1u) << "the frame on screen stays";
        ASSERT_EQ(last.thumbnail_frame, frame) << gesture;
        EXPECT_TRUE(last.thumbnail == shrunk(plain.at(frame), width, height)) << frame;
        // A frame seen once is drawn at once when the pointer comes back to it.
        if (gesture > std::size(columns)) {
            EXPECT_EQ(drawn.front()->thumbnail_frame, frame);
        }
    }
    for (const Drawn& entry : device.drawn)
        if (entry.gestures_taken == std::size(columns) + 2) {
            EXPECT_EQ(entry.thumbnail_frame, 0u);
        }
}

TEST(StudyPointer, TheBarTicksEveryFrameWhoseDacChangedAmongTheFramesSeen) {
    PointerDevice device;
    device.gestures = {keys(go_to(kFramesOfWholeRun)), keys({kHidHome})};
    study(device);
    ASSERT_FALSE(device.drawn.empty());
    const std::vector<uint32_t> changes = testing::dac_changes(kTime);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(device.drawn.back().frame, 1u);
    EXPECT_EQ(device.drawn.back().ticks, changes) << "kept after seeking back to frame 1";
    EXPECT_TRUE(device.drawn.front().ticks.empty()) << "nothing known before frame 2 is seen";
}

// --inspect's own report of the pixel, from its own run.
std::string inspected(uint32_t frame, int x, int y) {
    DemoProgram demo;
    FrameInspector inspector({.frame = frame, .pixel = std::pair{x, y}, .against = std::nullopt},
                             demo);
    RunSettings settings;
    settings.pinned_time = kTime;
    run_on_host(settings, inspector, {}, recording_writes(demo));
    const std::string line = inspector.report();
    return line.substr(line.find(" x=") + 1);
}

TEST(StudyPointer, ThePixelReportIsInspectsAndWGoesToTheFrameThatWroteIt) {
    // Fire frame 3300 at scale 2 in a 4:3 canvas: picture pixel (x, y) is canvas (4x, 4.8y).
    constexpr uint32_t kFrame = 3300;
    const int x = 160, y = 180;
    const int canvas_x = x * 4 + 1, canvas_y = y * 24 / 5 + 2;
    PointerDevice device;
    device.gestures = {keys(go_to(kFrame)), at(canvas_x, canvas_y),
                       keys({kHidW}, canvas_x, canvas_y), at(canvas_x, canvas_y)};
    study(device);
    const auto reported = std::find_if(device.drawn.begin(), device.drawn.end(),
                                       [&](const Drawn& entry) { return entry.pixel.has_value(); });
    ASSERT_NE(reported, device.drawn.end());
    ASSERT_EQ(reported->frame, kFrame);
    const PixelOrigin origin = *reported->pixel;
    EXPECT_EQ(origin.x, x);
    EXPECT_EQ(origin.y, y);
    EXPECT_EQ(origin.written_by.scene, Scene::kFire);
    EXPECT_GT(origin.written_at, 3200u);
    EXPECT_LE(origin.written_at, kFrame);
    EXPECT_EQ(origin_text(origin), inspected(kFrame, x, y)) << "one report, two ways";
    EXPECT_EQ(device.last_held(), origin.written_at);
    // At the frame that wrote it, the same byte names that frame again.
    ASSERT_TRUE(device.drawn.back().pixel);
    EXPECT_EQ(device.drawn.back().pixel->written_at, origin.written_at);
}

TEST(StudyPointer, NoReportOffThePictureOrOutsideStudyMode) {
    PointerDevice device;
    // The scrub bar, off the canvas, and anything after Escape: no pixel is asked about.
    device.gestures = {at(kBar.left + 20, kBar.y), at(-1, -1), keys({kHidEscape}, 640, 480)};
    study(device);
    for (const Drawn& entry : device.drawn)
        EXPECT_FALSE(entry.pixel.has_value()) << entry.frame;
}

// A view drawn in place of the picture, or X's lit differences, leave no picture under the
// pointer to report on; back to the picture, the report returns.
TEST(StudyPointer, TheReportAnswersOverThePictureAloneNotOverAView) {
    PointerDevice device;
    device.gestures = {at(640, 480),
                       keys({kHidV}, 640, 480),
                       keys({kHidV}, 640, 480),
                       keys({kHidV}, 640, 480),
                       keys({kHidX}, 640, 480),
                       keys({kHidX}, 640, 480)};
    const bool reported_after[] = {true, false, false, true, false, true};
    study(device);
    size_t checked = 0;
    for (const Drawn& entry : device.drawn) {
        if (entry.gestures_taken == 0) continue;
        EXPECT_EQ(entry.pixel.has_value(), reported_after[entry.gestures_taken - 1])
            << "after gesture " << entry.gestures_taken;
        ++checked;
    }
    EXPECT_GE(checked, device.gestures.size()) << "every gesture was drawn after";
}

}  // namespace
}  // namespace retrace
