// The run every front end shares: outputs, keys, the clock's hooks, the end and the failure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/clip_range.hpp"
#include "host/core/host_error.hpp"
#include "host/core/key_schedule.hpp"
#include "host/core/options.hpp"
#include "platform/machine_host.hpp"
#include "platform/program.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

// Where a frame can be written besides the screen: shots, a video. Each throws HostError to
// fail the run; outputs are opened before the machine starts, in order.
class FrameOutput {
  public:
    virtual ~FrameOutput() = default;
    virtual void open() {}
    // Retrace `frame` begins (frame 0: the screen before the program starts).
    virtual void capture(const VirtualPc& pc, uint32_t frame) = 0;
    // The run is over and its results are kept: the files are finished and verified, each
    // still in its temporary.
    virtual void finish() {}
    // Every output of the run is finished: the files are put in place.
    virtual void commit() {}
    // After the files are in place: one line saying what was written where.
    virtual void report() const {}
    // The run failed: nothing half-written is left behind.
    virtual void abandon() {}
};

// Thrown by a front end from a retrace when its user ends the run (the window closed): the
// run ends there as the program's own end does, its outputs kept.
struct RunClosed {};

// Thrown by a front end from a retrace to show `frame` again exactly: the run is unwound where
// it stands, as the program's own exit unwinds it, and a fresh one with the same time of day
// and the same keys runs from frame 1. The front end lets the frames before `frame` pass
// unseen, on the virtual clock.
struct SeekTo {
    uint32_t frame = 1;
};

struct RunSettings;

// A run as far as it has gone, for a front end that makes a part of it again (a clip).
class RunSoFar {
  public:
    virtual ~RunSoFar() = default;
    // The settings of a fresh, silent run that repeats this one exactly: the time of day it
    // reads (fixed now for both when the program has not read it yet) and its key timeline.
    virtual RunSettings repeat() = 0;
    // Its key timeline so far in delivery order: the given keys, then the codes typed into it.
    virtual KeySchedule keys() const = 0;
};

// What sets one front end apart from another: its clock, its screen and its desktop keys.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    // Before the first run starts: the run as it goes, for as long as it lasts.
    virtual void follow(RunSoFar&) {}
    // Frame 0, before the outputs see it.
    virtual void start(VirtualPc&) {}
    // Retrace `frame` begins on this front end's clock: a window waits for it and shows it.
    virtual void retrace(VirtualPc&, uint32_t /*frame*/) {}
    // After the outputs: codes of the keys typed since the last retrace, for port 60h. They
    // join the run's key timeline at `frame`.
    virtual void take_input(uint32_t /*frame*/, std::vector<uint8_t>& /*codes*/) {}
    // The program has ended (again, after a seek), just before its output ends.
    virtual void run_ended() {}
    // After the end: whether the machine runs one more retrace for the user to see.
    virtual bool keep_showing() { return false; }
    // The front end's own files, finished when the program ended, are put in place with the
    // outputs once every one of them is finished.
    virtual void commit_files() {}
    // The run failed: its files are dropped.
    virtual void abandon_files() {}
};

// Takes the run's final key timeline once the whole run is over. Throws HostError.
class KeysOutput {
  public:
    virtual ~KeysOutput() = default;
    // Writes the timeline, not yet in place.
    virtual void write(const KeySchedule& timeline) = 0;
    // Puts it in place with the run's other files.
    virtual void commit() = 0;
};

struct RunSettings {
    std::optional<DosTime> pinned_time;
    KeySchedule keys;
    bool stats = false;
    bool stdout_is_terminal = false;
    // Whether the program's DOS output goes to stdout; a clip made again stays silent.
    bool console = true;
    // The frames the outputs see; the run ends after the last.
    ClipRange clip;
    // Where the final key timeline goes when the run is over; null for nowhere.
    KeysOutput* keys_out = nullptr;
};

// What the command line asks of every run; whether stdout is a terminal is the front end's
// to tell.
RunSettings run_settings(const Options& options, bool stdout_is_terminal);

// Boots a fresh machine, runs `entry` on `front_end` with `outputs`; returns the exit code.
// A seek boots another: the outputs, the console and --stats see each frame and each
// character once, and the time of day read first holds for every run. The run's files are
// committed together: all are finished and verified, then all put in place; when any fails,
// none replaces anything and the exit code is the failure's.
int run_on_host(const RunSettings& settings, FrontEnd& front_end,
                std::span<FrameOutput* const> outputs, ProgramEntry entry);

// A run on the virtual clock: retraces come back to back and frames go only to `outputs`.
int run_headless(const RunSettings& settings, ProgramEntry entry,
                 std::span<FrameOutput* const> outputs);

// The one way a failure of the host reaches the user: the program's output first, then one
// line on stderr. Returns the exit code to leave with.
int report_host_error(const HostError& error);

// "retrace: " and `message` on stderr, control characters escaped; a line break in it starts a
// continuation line (the tool's own last words under a failure).
void print_host_message(std::string_view message);

}  // namespace retrace
