// Frames handed to a child's pipe by a thread of their own, so the next is made meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host/record/child_process.hpp"

namespace retrace {

class PipeFeeder {
  public:
    // Feeds the stdin of `child`, which must outlive it; at most `waiting` frames wait.
    PipeFeeder(ChildProcess& child, size_t waiting);
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;
    // Stops after the frame being handed over; the frames still waiting are dropped.
    ~PipeFeeder();

    // Queues frame `frame` (counted from 1): `header` is copied, `picture` lent, so it must
    // stay unchanged until the waiting frames and then the pipe's content have passed it.
    // Returns once at most `waiting` frames wait, this one included. False once a frame could
    // not be handed over; `error` then names it and says why.
    bool hand(uint32_t frame, std::span<const uint8_t> header, std::span<const uint8_t> picture,
              std::string& error);
    // Waits until every frame queued is in the pipe. False as hand() is.
    bool drain(std::string& error);

  private:
    struct Waiting {
        uint32_t frame = 0;
        std::vector<uint8_t> header;
        std::span<const uint8_t> picture;
    };

    void run();
    // With the lock held: false, `error` filled, once handing failed.
    bool succeeded(std::string& error) const;

    ChildProcess& child_;
    const size_t waiting_limit_;
    std::vector<Waiting> queue_;  // a ring: `count_` frames from `first_`
    size_t first_ = 0;
    size_t count_ = 0;
    bool stopping_ = false;
    std::string failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace retrace
