// --record's animated PNG: the clip's frames scaled, written by our own writer on zlib.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/core/apng_writer.hpp"
#include "host/core/frame_scaler.hpp"
#include "host/output/safe_file.hpp"
#include "host/record/frame_recorder.hpp"

namespace retrace {

class ApngRecorder : public FrameRecorder, private ApngSink {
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
        writer_.reset();
    }
    uint32_t frames_written() const override { return writer_ ? writer_->frames() : 0; }
    const std::string& path() const override { return path_; }
    uint32_t pictures_stored() const { return writer_ ? writer_->pictures_stored() : 0; }

  private:
    void write(std::span<const uint8_t> bytes) override { file_->write(bytes); }
    void write_at(size_t offset, std::span<const uint8_t> bytes) override;
    [[noreturn]] void fail(const std::string& what);

    std::string path_;
    std::optional<SafeFile> file_;
    std::optional<FinishedFile> finished_;
    std::optional<FrameScaler> scaler_;
    std::optional<ApngWriter> writer_;
};

}  // namespace retrace
