// The animated PNG's chunks: the head, a frame control and its data per picture, the end.
#include "host/record/apng_recorder.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/core/frame_crc.hpp"
#include "host/core/host_error.hpp"
#include "host/core/shown_value.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "host/shots/png_encoder.hpp"

namespace retrace {
namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where the animation control's frame count lies: behind the signature and the 25-byte header,
// past the chunk's length and type.
constexpr off_t kFrameCountOffset = 8 + 25 + 8;
constexpr uint32_t kMillisecondsPerSecond = 1000;
// A delay's numerator is 16 bits: a longer hold is stored as several pictures of at most this.
constexpr uint32_t kLongestDelay = 60000;
// zlib's level: 6 keeps a fire clip small at a cost well under the scaling's.
constexpr int kCompressionLevel = 6;
// Filter "Up": rows that repeat the row above, as the scaled picture's do, become zeros.
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;

// PNG stores its integers with the most significant byte first.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The compressor's sink. It adds behind what the vector already holds, so callers clear the vector
// first.
bool append_to_vector(void* sink, const uint8_t* bytes, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(sink);
    out->insert(out->end(), bytes, bytes + size);
    return true;
}

}  // namespace

// Rounds to the nearest millisecond by adding half the divisor: 7 over 2 becomes (14 + 2) / 4 = 4.
// Delays are differences between these start times, so rounding errors do not add up over a long
// clip.
uint32_t apng_start_milliseconds(uint32_t index) {
    const uint64_t numerator = uint64_t{index} * kVgaTicksPerFrame * kMillisecondsPerSecond;
    return static_cast<uint32_t>((2 * numerator + kVgaTicksPerSecond) / (2 * kVgaTicksPerSecond));
}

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
    width_ = width;
    height_ = height;
    frames_ = 0;
    stored_ = 0;
    sequence_ = 0;
    has_pending_ = false;
    // A file still open from an earlier recording is dropped here, and its temporary removed with
    // it.
    file_.emplace(path);
    scaler_.emplace(width, height);
    const size_t picture_bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    shown_.assign(picture_bytes, 0);
    // One byte more per row, for the filter type that leads it.
    filtered_.reserve(picture_bytes + static_cast<size_t>(height));
    pending_.compressed.reserve(picture_bytes / 4);
    frame_data_.reserve(picture_bytes / 4);
    chunk_.reserve(64);

    file_->write(std::span<const uint8_t>(kSignature));
    chunk_.clear();
    put32(chunk_, static_cast<uint32_t>(width));
    put32(chunk_, static_cast<uint32_t>(height));
    // Eight bits per channel, RGB, then the standard compression and filter methods and no
    // interlacing. These 13 bytes of data and 12 of framing are the 25 that kFrameCountOffset
    // counts on.
    chunk_.insert(chunk_.end(), {8, kColourTypeRgb, 0, 0, 0});
    chunk("IHDR", chunk_);
    // The frame count is not known yet: it is written here when the clip is over. Plays 0: loop.
    chunk_.clear();
    put32(chunk_, 0);
    put32(chunk_, 0);
    // Must directly follow the header, since finish() overwrites the count at a fixed offset.
    chunk("acTL", chunk_);
}

// The length counts the data alone, while the CRC covers type and data but not the length; the CRC
// of the type is carried on into that of the data.
void ApngRecorder::chunk(const char type[5], std::span<const uint8_t> data) {
    uint8_t head[8];
    const auto length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        head[4 + i] = static_cast<uint8_t>(type[i]);
    }
    const uint32_t crc = crc32_of(data, crc32_of(std::span<const uint8_t>(head + 4, 4)));
    const uint8_t tail[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                             static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    file_->write(std::span<const uint8_t>(head));
    file_->write(data);
    file_->write(std::span<const uint8_t>(tail));
}

// A picture is stored only when a different one arrives or the clip ends, because its delay is
// unknown until then. If frames 0 to 2 are alike and frame 3 differs, the first is stored with end
// 3.
void ApngRecorder::write_frame(const IndexedFrame& frame) {
    const std::span<const uint8_t> rgb = scaler_->scale(frame);
    if (has_pending_ && std::equal(rgb.begin(), rgb.end(), shown_.begin())) {
        ++frames_;
        return;
    }
    if (has_pending_) store_pending(frames_);
    // Must come after store_pending(), as it overwrites pending_, and before the copy, as it
    // compares with shown_.
    compress_change(rgb);
    pending_.first_frame = frames_;
    std::copy(rgb.begin(), rgb.end(), shown_.begin());
    has_pending_ = true;
    ++frames_;
}

void ApngRecorder::compress_change(std::span<const uint8_t> rgb) {
    const size_t stride = static_cast<size_t>(width_) * 3;
    size_t top = 0;
    size_t bottom = static_cast<size_t>(height_);
    size_t left = 0;
    size_t right = stride;
    // The first picture has nothing to differ from and keeps the full size, which the image in
    // IDAT must have.
    if (has_pending_) {
        // Rows, then the bytes within them, that differ from the picture shown.
        left = stride;
        // The bounds start inside out, so the first differing row sets them. write_frame() has
        // already dropped equal pictures, so at least one row does.
        right = 0;
        top = bottom;
        bottom = 0;
        for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
            const uint8_t* now = rgb.data() + y * stride;
            const uint8_t* before = shown_.data() + y * stride;
            if (std::memcmp(now, before, stride) == 0) continue;
            top = std::min(top, y);
            bottom = y + 1;
            size_t first = 0;
            // Needs no bound, nor does the loop below: memcmp has found a differing byte in this
            // row.
            while (now[first] == before[first])
                ++first;
            size_t last = stride;
            while (now[last - 1] == before[last - 1])
                --last;
            // Widened to whole pixels: if bytes 7 to 10 differ, first is 7 and last 11, giving 6
            // and 12, that is pixels 2 and 3.
            left = std::min(left, first / 3 * 3);
            right = std::max(right, (last + 2) / 3 * 3);
        }
    }
    const size_t row_bytes = right - left;
    filtered_.resize((bottom - top) * (row_bytes + 1));
    uint8_t* out = filtered_.data();
    for (size_t y = top; y < bottom; ++y) {
        const uint8_t* row = rgb.data() + y * stride + left;
        *out++ = kFilterUp;
        // The decoder takes the row above a frame's first one as zeros, whatever the canvas shows
        // there, so this row goes in unchanged.
        if (y == top) {
            std::memcpy(out, row, row_bytes);
        } else {
            const uint8_t* above = row - stride;
            // Differences wrap modulo 256, as the decoder's addition does: 3 - 5 is stored as 254.
            for (size_t i = 0; i < row_bytes; ++i)
                out[i] = static_cast<uint8_t>(row[i] - above[i]);
        }
        out += row_bytes;
    }
    pending_.x = static_cast<uint32_t>(left / 3);
    pending_.y = static_cast<uint32_t>(top);
    pending_.width = static_cast<uint32_t>(row_bytes / 3);
    pending_.height = static_cast<uint32_t>(bottom - top);
    pending_.compressed.clear();
    if (!zlib_compressor()(filtered_.data(), filtered_.size(), kCompressionLevel, append_to_vector,
                           &pending_.compressed)) {
        fail("zlib could not compress frame " + std::to_string(frames_ + 1));
    }
}

// `end` is the first frame that no longer shows the picture. A hold of 130000 ms needs 3 parts:
// 43333, then 86667 / 2 = 43333, and the last takes the remaining 43334, so the total is exact.
void ApngRecorder::store_pending(uint32_t end) {
    uint32_t delay = apng_start_milliseconds(end) - apng_start_milliseconds(pending_.first_frame);
    const uint32_t parts = (delay + kLongestDelay - 1) / kLongestDelay;
    store_picture(delay / parts);
    delay -= delay / parts;
    // What is left of a long hold: one unchanged pixel again, as often as it takes.
    if (parts > 1) {
        // Filter type 0 and the top left pixel of the picture on show: drawing it again changes
        // nothing. This relies on shown_ not yet holding the next picture.
        const uint8_t pixel[4] = {0, shown_[0], shown_[1], shown_[2]};
        pending_.x = 0;
        pending_.y = 0;
        pending_.width = 1;
        pending_.height = 1;
        pending_.compressed.clear();
        if (!zlib_compressor()(pixel, sizeof pixel, kCompressionLevel, append_to_vector,
                               &pending_.compressed))
            fail("zlib could not compress a held picture");
        for (uint32_t part = 1; part < parts; ++part) {
            const uint32_t length = part + 1 == parts ? delay : delay / (parts - part);
            store_picture(length);
            delay -= length;
        }
    }
}

void ApngRecorder::store_picture(uint32_t delay_milliseconds) {
    chunk_.clear();
    // Frame controls and fdAT chunks share one counter, while IDAT has no number: the first
    // picture uses 0, the second 1 and 2, the third 3 and 4.
    put32(chunk_, sequence_++);
    put32(chunk_, pending_.width);
    put32(chunk_, pending_.height);
    put32(chunk_, pending_.x);
    put32(chunk_, pending_.y);
    // Only 16 bits are kept, which is enough because store_pending() passes at most kLongestDelay.
    put16(chunk_, delay_milliseconds);
    put16(chunk_, kMillisecondsPerSecond);
    // The earlier picture stays and the rectangle replaces what lies under it, which is why
    // storing only the changed part is enough.
    chunk_.push_back(kDisposeNone);
    chunk_.push_back(kBlendSource);
    chunk("fcTL", chunk_);
    // The first picture is also the still image that viewers without animation support show.
    if (stored_ == 0) {
        chunk("IDAT", pending_.compressed);
    } else {
        // Frame data is its sequence number, then the compressed rows.
        frame_data_.clear();
        put32(frame_data_, sequence_++);
        frame_data_.insert(frame_data_.end(), pending_.compressed.begin(),
                           pending_.compressed.end());
        chunk("fdAT", frame_data_);
    }
    ++stored_;
}

void ApngRecorder::finish() {
    if (!is_open()) return;
    if (!has_pending_) fail("the clip has no frame");
    // The last picture has no successor, so it is held until the end of the clip.
    store_pending(frames_);
    chunk("IEND", {});
    // pwrite goes round the buffer: a head still waiting there would later be written over the new
    // count.
    file_->flush();
    chunk_.clear();
    put32(chunk_, stored_);
    put32(chunk_, 0);
    const uint8_t type[] = {'a', 'c', 'T', 'L'};
    // The type is already in the file and stays, but the CRC covers it along with the changed
    // count, so count, plays and CRC are replaced together.
    const uint32_t crc = crc32_of(chunk_, crc32_of(type));
    put32(chunk_, crc);
    const ssize_t written =
        pwrite(file_->descriptor(), chunk_.data(), chunk_.size(), kFrameCountOffset);
    if (written != static_cast<ssize_t>(chunk_.size()))
        fail(std::string("cannot write its frame count: ") + std::strerror(errno));
    try {
        // The file is whole and closed now but still under its temporary name; commit() puts it in
        // place.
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
