// The animated PNG recorder's file: a safe temporary, its frame count written in place at the end.
#include "host/record/apng_recorder.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/core/host_error.hpp"
#include "host/core/shown_value.hpp"
#include "host/shots/png_encoder.hpp"

namespace retrace {

void ApngRecorder::open(const std::string& path, int width, int height) {
    // The frame count is written into the file's head once the clip is over: only a regular
    // file can take it. A FIFO is not even opened, since that would wait for a reader.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        throw HostError{"cannot record to " + shown_value(path) + ": it is a folder"};
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw HostError{"cannot record to " + shown_value(path) +
                        ": an animated PNG is written to a file, not a pipe or device"};
    }
    path_ = path;
    file_.emplace(path);
    scaler_.emplace(width, height);
    writer_.emplace(width, height, zlib_deflate_into, static_cast<ApngSink&>(*this));
    writer_->begin();
}

void ApngRecorder::write_frame(const IndexedFrame& frame) {
    try {
        writer_->add_frame(scaler_->scale(frame));
    } catch (const ApngFailure& failure) {
        fail(failure.what);
    }
}

void ApngRecorder::write_at(size_t offset, std::span<const uint8_t> bytes) {
    file_->flush();
    const ssize_t written =
        pwrite(file_->descriptor(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written != static_cast<ssize_t>(bytes.size()))
        fail(std::string("cannot write its frame count: ") + std::strerror(errno));
}

void ApngRecorder::finish() {
    if (!is_open()) return;
    try {
        writer_->end();
    } catch (const ApngFailure& failure) {
        fail(failure.what);
    }
    try {
        finished_ = file_->take_finished();
    } catch (const HostError& error) {
        fail(error.message);
    }
    file_.reset();
}

// Does nothing without a finished recording, so a second call after success is harmless.
void ApngRecorder::commit() {
    if (!finished_) return;
    finished_->commit();
    finished_.reset();
}

void ApngRecorder::fail(const std::string& what) {
    // Dropping the file removes its temporary before the error is thrown, so a file already at the
    // path stays as it was.
    file_.reset();
    throw HostError{"recording " + shown_value(path_) + " failed: " + what +
                    "; no picture was written"};
}

}  // namespace retrace
