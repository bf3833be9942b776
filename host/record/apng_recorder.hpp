// An animated PNG of the clip, written by us on zlib: lossless, repeats folded, exact times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/frame_scaler.hpp"
#include "host/output/safe_file.hpp"
#include "host/record/frame_recorder.hpp"

namespace retrace {

// When frame `index` of a clip (counted from 0) starts, in whole milliseconds: its exact time
// index × 1796/125875 s, rounded. Delays are differences of these, so no frame drifts from
// its time by more than half a millisecond, and players that count whole milliseconds show
// every frame on time.
uint32_t apng_start_milliseconds(uint32_t index);

class ApngRecorder : public FrameRecorder {
  public:
    ApngRecorder() = default;
    ~ApngRecorder() override { abandon(); }

    // Starts the file in a temporary beside `path`; a pipe or device is refused. Throws
    // HostError.
    void open(const std::string& path, int width, int height) override;
    bool is_open() const override { return file_.has_value(); }
    bool is_finished() const override { return finished_.has_value(); }
    // A frame that shows the picture before only makes that picture last longer.
    void write_frame(const IndexedFrame& frame) override;
    void finish() override;
    void commit() override;
    void abandon() override {
        file_.reset();
        finished_.reset();
    }
    uint32_t frames_written() const override { return frames_; }
    const std::string& path() const override { return path_; }
    // Pictures stored: the frames that differ from the one before, and the longest holds split.
    uint32_t pictures_stored() const { return stored_; }

  private:
    // The changed part of a picture, compressed, waiting for the frame that ends it.
    struct Pending {
        uint32_t first_frame = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> compressed;
    };

    [[noreturn]] void fail(const std::string& what);
    void chunk(const char type[5], std::span<const uint8_t> data);
    // The part of `rgb` that differs from the picture shown, or all of it for the first.
    void compress_change(std::span<const uint8_t> rgb);
    // The pending picture, shown until frame `end` begins.
    void store_pending(uint32_t end);
    void store_picture(uint32_t delay_milliseconds);

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::optional<SafeFile> file_;
    std::optional<FinishedFile> finished_;
    std::optional<FrameScaler> scaler_;
    std::vector<uint8_t> shown_;     // the picture of the frame before, RGB
    std::vector<uint8_t> filtered_;  // the changed part, its rows each behind a filter byte
    std::vector<uint8_t> chunk_;
    std::vector<uint8_t> frame_data_;
    Pending pending_;
    bool has_pending_ = false;
    uint32_t frames_ = 0;
    uint32_t stored_ = 0;
    uint32_t sequence_ = 0;  // of the frame control and frame data chunks, from 0
};

}  // namespace retrace
