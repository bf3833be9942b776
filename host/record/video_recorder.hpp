// Recording a run into a video through ffmpeg; the file appears only when the whole video did.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/core/options.hpp"
#include "host/output/safe_file.hpp"
#include "host/record/child_process.hpp"
#include "host/record/frame_recorder.hpp"
#include "host/record/pipe_feeder.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "platform/adapter_timing.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// The adapter's refresh as ffmpeg reads a fraction: the dot clock over a frame's dots,
// "25175000/359200".
inline constexpr auto kVgaFrameRate = [] {
    std::array<char, 24> text{};
    size_t end = 0;
    const auto append = [&](uint64_t number) {
        char digits[20];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0)
            text[end++] = digits[--count];
    };
    append(kDotClockHertz);
    text[end++] = '/';
    append(kDotsPerFrame);
    return text;
}();

// ffmpeg's command line for a video of `path`'s container, size and rate.
std::vector<std::string> ffmpeg_arguments(const std::string& path, int width, int height,
                                          RecordRate rate);

class VideoRecorder : public FrameRecorder {
  public:
    explicit VideoRecorder(RecordRate rate = RecordRate::kChanges) : rate_(rate) {}
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;
    ~VideoRecorder() override { abandon(); }

    // Checks what can fail before a frame runs (the extension, .mp4 or .mkv; the folder;
    // ffmpeg and ffprobe on PATH), then starts ffmpeg writing to a temporary file beside
    // `path`, handed to it as a descriptor. Throws HostError.
    void open(const std::string& path, int width, int height) override;
    bool is_open() const override { return ffmpeg_.running(); }
    bool is_finished() const override { return finished_.has_value(); }

    // Scales the frame and hands it to ffmpeg; an .mp4 leaves it out when it repeats the one
    // before. Throws HostError, the partial file removed, when ffmpeg has stopped.
    void write_frame(const IndexedFrame& frame) override;
    // Ends the video and checks that ffmpeg exited 0 and the file holds a packet for every
    // frame handed over; it waits in its temporary. Throws HostError otherwise.
    void finish() override;
    // Puts the finished video in place under its name. Throws HostError.
    void commit() override;
    // Drops a recording not finished: ffmpeg is stopped and its partial file removed.
    void abandon() override;

    uint32_t frames_written() const override { return frames_; }
    // Frames that reached ffmpeg: in an .mp4 the repeats are left out, so fewer.
    uint32_t frames_sent() const { return timed_ ? timed_->frames_sent() : raw_sent_; }
    const std::string& path() const override { return path_; }

  private:
    [[noreturn]] void fail(const std::string& what);
    void remove_partial();
    void verify_packets();
    // Bytes of frame `frame` (counted from 1) to ffmpeg; fails the recording when it stopped.
    void send(uint32_t frame, std::span<const uint8_t> bytes);
    void send(uint32_t frame, const TimedFrame& timed);

    std::string path_;
    std::string ffprobe_;
    std::optional<SafeFile> partial_;
    std::optional<FinishedFile> finished_;
    std::optional<FrameScaler> scaler_;    // .mkv: rgb24, every frame
    std::optional<TimedYuvStream> timed_;  // .mp4: our own yuv420p, repeats left out
    ChildProcess ffmpeg_;
    std::optional<PipeFeeder> feeder_;  // .mp4: the pictures lent from a thread of its own
    RecordRate rate_;
    uint32_t frames_ = 0;
    uint32_t raw_sent_ = 0;
};

}  // namespace retrace
