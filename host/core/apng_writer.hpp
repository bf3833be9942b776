// An animated PNG's chunks, lossless and looping, with repeats folded into exact delays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace retrace {

// An animated PNG is made for chats and pages: this size unless asked otherwise.
inline constexpr int kApngWidth = 640;
inline constexpr int kApngHeight = 480;

// When frame `index` of a clip (counted from 0) starts, in whole milliseconds: the clips' one
// rule of frame times (clip_time.hpp). Delays are differences of these, so no frame drifts
// from its time by more than half a millisecond, and players that count whole milliseconds
// show every frame on time.
uint32_t apng_start_milliseconds(uint32_t index);

// Where the file's bytes go, in order; the frame count in its head is written last, in place.
class ApngSink {
  public:
    virtual ~ApngSink() = default;
    virtual void write(std::span<const uint8_t> bytes) = 0;
    // Overwrites bytes written before, from `offset`.
    virtual void write_at(size_t offset, std::span<const uint8_t> bytes) = 0;
};

// Appends one zlib stream of `size` bytes at `level` to `out`: zlib's own in the program, the
// browser's in the page. False when it fails.
using ApngDeflate = bool (*)(const uint8_t* bytes, size_t size, int level,
                             std::vector<uint8_t>& out);

// Thrown by the writer when a picture cannot be compressed or the clip has none; what the sink
// throws passes through.
struct ApngFailure {
    std::string what;
};

// RGB888 frames of one size in, chunks out.
class ApngWriter {
  public:
    ApngWriter(int width, int height, ApngDeflate deflate, ApngSink& sink);

    // The signature and the head.
    void begin();
    // The next frame of the clip, width × height × 3 bytes. A frame that shows the picture
    // before only makes that picture last longer.
    void add_frame(std::span<const uint8_t> rgb);
    // The last picture, the end, and the frame count in the head.
    void end();

    uint32_t frames() const { return frames_; }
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

    void chunk(const char type[5], std::span<const uint8_t> data);
    // The part of `rgb` that differs from the picture shown, or all of it for the first.
    void compress_change(std::span<const uint8_t> rgb);
    void compress(const uint8_t* bytes, size_t size, const char* what);
    // The pending picture, shown until frame `end` begins.
    void store_pending(uint32_t end);
    void store_picture(uint32_t delay_milliseconds);

    int width_;
    int height_;
    ApngDeflate deflate_;
    ApngSink& sink_;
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

// Keeps the whole file in memory, for a device that offers it as one download or one file.
class ApngBytes : public ApngSink {
  public:
    void write(std::span<const uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    void write_at(size_t offset, std::span<const uint8_t> bytes) override;
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace retrace
