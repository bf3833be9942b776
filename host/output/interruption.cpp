// The signal handler: only async-signal-safe calls (kill, unlink, write, _exit), no allocation.
#include "host/output/interruption.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/core/host_error.hpp"
#include "host/output/temporary_list.hpp"

namespace retrace {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kChildSlots = 8;

volatile std::sig_atomic_t children[kChildSlots] = {};
struct sigaction previous[3] = {};
// A signal ignored when the program started (nohup's SIGHUP, a background job's SIGINT) stays
// ignored: the user asked for the run to outlive it.
bool ignored_at_start[3] = {};

void write_text(const char* text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void stop_children_and_remove_temporaries() {
    for (volatile std::sig_atomic_t& child : children) {
        if (child > 0) kill(static_cast<pid_t>(child), SIGKILL);
    }
    remove_open_temporaries();
}

void end_run(int signal) {
    stop_children_and_remove_temporaries();
    // A module loaded later carries its own copy of these files: its handler cleans up what it
    // opened, then hands over to the program's, which ends the process.
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        const auto earlier = previous[i].sa_handler;
        if (kSignals[i] == signal && earlier != SIG_DFL && earlier != SIG_IGN &&
            earlier != end_run) {
            earlier(signal);
        }
    }
    write_text("\nretrace: interrupted by ");
    write_text(signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    write_text("; no unfinished file was left\n");
    _exit(128 + signal);
}

}  // namespace

EndCleanlyOnSignals::EndCleanlyOnSignals() {
    // A reader gone and a file grown past the size limit are failed writes (EPIPE, EFBIG) that
    // fail the run with a message and leave no file, rather than signals that end it unseen.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = end_run;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        ignored_at_start[i] = previous[i].sa_handler == SIG_IGN;
        if (!ignored_at_start[i]) sigaction(kSignals[i], &action, nullptr);
    }
}

EndCleanlyOnSignals::~EndCleanlyOnSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (!ignored_at_start[i]) sigaction(kSignals[i], &previous[i], nullptr);
    }
}

HoldEndingSignals::HoldEndingSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HoldEndingSignals::~HoldEndingSignals() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void end_run_at_once(const char* why) {
    std::fflush(stdout);
    stop_children_and_remove_temporaries();
    write_text("retrace: ");
    write_text(why);
    write_text("; no unfinished file was left\n");
    _exit(kExitEnvironment);
}

void watch_child(pid_t pid) {
    for (volatile std::sig_atomic_t& child : children) {
        if (child == 0) {
            child = pid;
            return;
        }
    }
}

void forget_child(pid_t pid) {
    for (volatile std::sig_atomic_t& child : children) {
        if (child == pid) child = 0;
    }
}

}  // namespace retrace
