// A bounded queue of frames and the one thread that writes them into the pipe.
#include "host/record/pipe_feeder.hpp"

#include <pthread.h>

#include <csignal>

namespace retrace {

PipeFeeder::PipeFeeder(ChildProcess& child, size_t waiting)
    : child_(child), waiting_limit_(waiting), queue_(waiting + 1) {
    // The signals that end a run stay with the main thread, which they stop where it is
    // while their handler removes the unfinished files.
    sigset_t ending;
    sigset_t previous;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

PipeFeeder::~PipeFeeder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool PipeFeeder::succeeded(std::string& error) const {
    if (failure_.empty()) return true;
    error = failure_;
    return false;
}

bool PipeFeeder::hand(uint32_t frame, std::span<const uint8_t> header,
                      std::span<const uint8_t> picture, std::string& error) {
    std::unique_lock lock(mutex_);
    if (!succeeded(error)) return false;
    // The slot after the last waiting frame is never the one being handed over.
    Waiting& slot = queue_[(first_ + count_) % queue_.size()];
    slot.frame = frame;
    slot.header.assign(header.begin(), header.end());
    slot.picture = picture;
    ++count_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return count_ <= waiting_limit_ || !failure_.empty(); });
    return succeeded(error);
}

bool PipeFeeder::drain(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ == 0 || !failure_.empty(); });
    return succeeded(error);
}

void PipeFeeder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || count_ > 0; });
        if (stopping_) return;
        const Waiting& next = queue_[first_];
        lock.unlock();
        std::string error;
        const bool sent =
            child_.write_all(next.header, error) && child_.lend_all(next.picture, error);
        lock.lock();
        if (!sent) {
            failure_ = "at frame " + std::to_string(next.frame) + ": " + error;
            changed_.notify_all();
            return;
        }
        first_ = (first_ + 1) % queue_.size();
        --count_;
        changed_.notify_all();
    }
}

}  // namespace retrace
