// Ctrl-C, SIGTERM and SIGHUP during a run: children stopped, unfinished files removed, 128 + N.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace retrace {

// While one lives, the three signals end the process at once, whatever it is doing (even
// waiting for ffmpeg to finish a file): every child started is killed, every temporary removed,
// one line goes to stderr and the exit code is 128 + the signal. Their earlier actions come
// back when it goes, and one ignored at the start stays ignored. SIGPIPE and SIGXFSZ are
// ignored from then on, so that their writes fail as writes do.
class EndCleanlyOnSignals {
  public:
    EndCleanlyOnSignals();
    ~EndCleanlyOnSignals();
    EndCleanlyOnSignals(const EndCleanlyOnSignals&) = delete;
    EndCleanlyOnSignals& operator=(const EndCleanlyOnSignals&) = delete;
};

// Holds the three signals back while it lives, so that a step and its record for the handler
// (a file created and listed as a temporary) cannot be parted; one that came meanwhile is
// handled as it goes.
class HoldEndingSignals {
  public:
    HoldEndingSignals();
    ~HoldEndingSignals();
    HoldEndingSignals(const HoldEndingSignals&) = delete;
    HoldEndingSignals& operator=(const HoldEndingSignals&) = delete;

  private:
    sigset_t previous_;
};

// Ends the process where it stands, from a place no exception can unwind (a library's callback):
// every child is killed, every temporary removed, "retrace: `why`; ..." goes to stderr after the
// program's own output, and the exit code is 1, as for any failure of the environment.
[[noreturn]] void end_run_at_once(const char* why);

// Children the handler must stop; forgotten once they are waited for.
void watch_child(pid_t pid);
void forget_child(pid_t pid);

}  // namespace retrace
