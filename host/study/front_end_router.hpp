// The one front end every device plays through: held keys, study mode, the order of a retrace.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/host_run.hpp"
#include "host/study/clip_export.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/front_end_device.hpp"
#include "host/study/pointer_target.hpp"
#include "host/study/scrub_thumbnails.hpp"
#include "host/study/study_overlay.hpp"
#include "host/study/study_screen.hpp"
#include "host/study/study_session.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// What the front end does once the program has ended and study mode is off.
enum class AfterTheEnd {
    kClose,     // the run is over at once
    kUntilKey,  // the DOS screen stays until a key goes down for the program
    kStay,      // the DOS screen stays for as long as the device is open
};

struct RouterPlay {
    uint32_t first_shown_frame = 1;   // retraces before it pass unseen, the keys typed dropped
    std::optional<uint32_t> stop_at;  // that frame stays on screen for good, keys unanswered
    bool study = false;               // start studying, paused on the first frame shown
    AfterTheEnd after_the_end = AfterTheEnd::kUntilKey;
    const DemoProgram* demo = nullptr;  // where the sequence stands, for the overlay; or none
};

class FrontEndRouter : public FrontEnd, private ClipProgress {
  public:
    FrontEndRouter(const RouterPlay& play, FrontEndDevice& device);

    void follow(RunSoFar& run) override {
        run_so_far_ = &run;
        device_.follow(run);
    }
    void start(VirtualPc& pc) override;
    // Seen, shown, held, left: every device in the same order.
    void retrace(VirtualPc& pc, uint32_t frame) override;
    // Throws RunClosed when the device closes.
    void take_input(uint32_t frame, std::vector<uint8_t>& codes) override;
    void run_ended() override;
    bool keep_showing() override;
    void commit_files() override { device_.commit_files(); }
    void abandon_files() override { device_.abandon_files(); }

    const StudySession& study() const { return study_; }

  private:
    struct Routed {
        bool study_took = false;      // a key went to study mode
        bool program_key = false;     // a key went down for the program
        bool redraw = false;          // the picture on screen is drawn again
        bool unanswered_key = false;  // study mode took a key that does nothing in it
    };

    bool shown(uint32_t frame) const { return ended_ || frame >= first_shown_frame_; }
    void show(VirtualPc& pc, uint32_t frame, bool paced);
    // Keeps `frame` on screen, answering study keys, for as long as study mode holds it.
    void hold(uint32_t frame);
    // At the frame the play stops at: shown, and kept on screen until the device closes.
    void stop_if_asked(VirtualPc& pc, uint32_t frame);
    [[noreturn]] void hold_for_good();
    // Reads the device's events; study mode takes its keys, the rest go to `codes` when given.
    Routed route_keys(uint32_t frame, std::vector<uint8_t>* codes);
    // The keys waiting for the port, in order, as retrace `frame` begins.
    void deliver_in_turn(uint32_t frame, std::vector<uint8_t>& codes, Routed& routed);
    void deliver(uint32_t frame, const DesktopKey& key, std::vector<uint8_t>& codes,
                 Routed& routed);
    bool study_takes(const DesktopKey& key);
    // While studying: the scrub bar follows a press and a drag; the pointer's target is noted.
    void follow_pointer(const DeviceEvents& events);
    // While a frame is held: the thumbnail of the frame hovered on the scrub bar, made when
    // none is kept. Whether one was made.
    bool make_thumbnail();
    // Where the picture's pixel under the pointer came from, while the record is kept and the
    // picture itself is shown.
    std::optional<PixelOrigin> pointed_pixel() const;
    // The record of writes is kept while a study asks for it, from the start of a run.
    void keep_record(VirtualPc& pc);
    void redraw();
    // E: the marked clip made by a run of its own, while the frame on screen waits.
    void export_marked_clip();
    void clip_frame(uint32_t written, uint32_t of) override;
    // R or the device's control: the device records `clip` by a run of its own.
    void record(ClipRange clip);
    StudyView view();
    // Keeps a copy of the frame on screen once M has marked it, for X to compare against.
    void keep_marked_frame();
    // The open panel's pages for the canvas drawn on last: its key goes on or closes by them.
    void fit_panel();
    // Whether the first-time hint has been shown long enough to go by itself.
    bool hint_over() const;
    void update_title();

    FrontEndDevice& device_;
    const DemoProgram* demo_;
    RunSoFar* run_so_far_ = nullptr;
    std::optional<uint32_t> stop_at_;
    AfterTheEnd after_the_end_;
    uint32_t first_shown_frame_;
    StudySession study_;
    OverlayFacts facts_;
    std::unique_ptr<IndexedFrame> frame_;   // the frame on screen
    std::unique_ptr<IndexedFrame> marked_;  // frame A as it was shown
    std::optional<uint32_t> marked_frame_;
    StudyScreen screen_;
    std::vector<DesktopKey> keys_;
    std::vector<DesktopKey> after_walk_;     // keys typed after a D, in order, for after its walk
    std::vector<uint8_t> unheard_;           // codes typed after the end, to nobody
    std::bitset<kKeyUsages> held_by_study_;  // keys whose repeats and release are study mode's
    std::vector<DesktopKey> waiting_;        // the program's keys, not on the port yet
    std::bitset<kKeyUsages> made_now_;       // keys whose make reached the port this retrace
    StudyTitle title_{};                     // as the device bears it now
    char clip_status_[64] = "";              // the overlay's line on the clip E or R makes
    VirtualPc* pc_ = nullptr;                // the machine of the run in progress
    PointerTarget pointed_{};
    bool scrubbing_ = false;  // a press on the scrub bar, held: the frame follows the pointer
    // The frame under the pointer on the scrub bar, and its thumbnail's size there.
    struct Hovered {
        uint32_t frame = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<Hovered> hovered_;
    ScrubThumbnails thumbnails_;
    uint32_t thumbnail_failed_ = 0;  // a frame whose thumbnail's run failed: not tried again
    bool recording_ = false;         // the machine keeps the record of writes from its start
    std::optional<std::chrono::steady_clock::time_point> hint_since_;
    uint32_t frame_on_screen_ = 0;
    uint32_t last_frame_ = 0;
    bool seeing_ = true;  // false while a seek passes frames unseen
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace retrace
