// What a recording hands its frames to: a video through ffmpeg, or an animated PNG of our own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scan_out.hpp"

namespace retrace {

class FrameRecorder {
  public:
    virtual ~FrameRecorder() = default;
    // Checks what can fail before a frame runs and starts the file. Throws HostError.
    virtual void open(const std::string& path, int width, int height) = 0;
    virtual bool is_open() const = 0;
    // Finished and waiting to be put in place.
    virtual bool is_finished() const = 0;
    // The next frame of the clip, scaled to the recording's size. Throws HostError.
    virtual void write_frame(const IndexedFrame& frame) = 0;
    // Ends the file and checks it; it waits in its temporary. Throws HostError.
    virtual void finish() = 0;
    // Puts the finished file in place under its name. Throws HostError.
    virtual void commit() = 0;
    // Drops the recording, finished or not: nothing of it is left.
    virtual void abandon() = 0;
    virtual uint32_t frames_written() const = 0;
    virtual const std::string& path() const = 0;
};

}  // namespace retrace
