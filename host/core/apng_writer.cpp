// The animated PNG's chunks: the head, a frame control and its data per picture, the end.
#include "host/core/apng_writer.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/core/clip_time.hpp"
#include "host/core/frame_crc.hpp"

namespace retrace {
namespace {

// Each picture is compressed as soon as it arrives but held back until a different frame or the
// end comes, because its delay is only known then. A frame equal to the one shown just advances
// the frame counter; a differing one first flushes the held picture, then has its changed
// rectangle filtered and deflated in its place. The calls go begin, add_frame for each frame in
// clip order, then end, which flushes the last picture and goes back to fill in the picture count.
// Everything else reaches the sink strictly in order.
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Where the animation control's frame count lies: behind the signature and the 25-byte header,
// past the chunk's length and type.
constexpr size_t kFrameCountOffset = 8 + 25 + 8;
// Serves both as the unit of the start times and as the denominator of every stored delay, so the
// two stay in step.
constexpr uint32_t kMillisecondsPerSecond = 1000;
// A delay's numerator is 16 bits: a longer hold is stored as several pictures of at most this.
constexpr uint32_t kLongestDelay = 60000;
// zlib's level: 6 keeps a fire clip small at a cost well under the scaling's.
constexpr int kCompressionLevel = 6;
// Filter "Up": rows that repeat the row above, as the scaled picture's do, become zeros.
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kColourTypeRgb = 2;
// The canvas is left as it is and the new rectangle overwrites it; storing only the changed part
// depends on both settings.
constexpr uint8_t kDisposeNone = 0;
constexpr uint8_t kBlendSource = 0;

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

// Frames 1, 2 and 3 start at 14, 29 and 43 ms, so single-frame delays alternate between 14 and 15
// ms instead of accumulating a rounding error.
uint32_t apng_start_milliseconds(uint32_t index) {
    return static_cast<uint32_t>(clip_frame_start(index, kMillisecondsPerSecond));
}

ApngWriter::ApngWriter(int width, int height, ApngDeflate deflate, ApngSink& sink)
    : width_(width), height_(height), deflate_(deflate), sink_(sink) {
    const size_t picture_bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    shown_.assign(picture_bytes, 0);
    filtered_.reserve(picture_bytes + static_cast<size_t>(height));
    pending_.compressed.reserve(picture_bytes / 4);
    frame_data_.reserve(picture_bytes / 4);
    chunk_.reserve(64);
}

void ApngWriter::begin() {
    sink_.write(std::span<const uint8_t>(kSignature));
    chunk_.clear();
    put32(chunk_, static_cast<uint32_t>(width_));
    put32(chunk_, static_cast<uint32_t>(height_));
    chunk_.insert(chunk_.end(), {8, kColourTypeRgb, 0, 0, 0});
    chunk("IHDR", chunk_);
    // The frame count is not known yet: it is written here when the clip is over. Plays 0: loop.
    chunk_.clear();
    put32(chunk_, 0);
    put32(chunk_, 0);
    chunk("acTL", chunk_);
}

void ApngWriter::chunk(const char type[5], std::span<const uint8_t> data) {
    uint8_t head[8];
    const auto length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        head[4 + i] = static_cast<uint8_t>(type[i]);
    }
    // The CRC covers the type and the data but not the length, hence the start at head + 4.
    const uint32_t crc = crc32_of(data, crc32_of(std::span<const uint8_t>(head + 4, 4)));
    const uint8_t tail[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                             static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    sink_.write(std::span<const uint8_t>(head));
    sink_.write(data);
    sink_.write(std::span<const uint8_t>(tail));
}

void ApngWriter::add_frame(std::span<const uint8_t> rgb) {
    // The has_pending_ test matters for the first frame: shown_ starts out all zero, so an
    // all-black opening picture would otherwise count as a repeat and never be stored.
    if (has_pending_ && std::equal(rgb.begin(), rgb.end(), shown_.begin())) {
        ++frames_;
        return;
    }
    // The order matters: storing needs the old pending_ and the old shown_, and compress_change
    // overwrites the first and compares against the second, so shown_ is updated last.
    if (has_pending_) store_pending(frames_);
    compress_change(rgb);
    pending_.first_frame = frames_;
    std::copy(rgb.begin(), rgb.end(), shown_.begin());
    has_pending_ = true;
    ++frames_;
}

// Past the first frame, `rgb` must differ from shown_ somewhere: with no differing row, top would
// stay below bottom and the sizes would wrap around.
void ApngWriter::compress_change(std::span<const uint8_t> rgb) {
    const size_t stride = static_cast<size_t>(width_) * 3;
    size_t top = 0;
    size_t bottom = static_cast<size_t>(height_);
    size_t left = 0;
    size_t right = stride;
    if (has_pending_) {
        // Rows, then the bytes within them, that differ from the picture shown.
        left = stride;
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
            // Neither scan needs a bound, as memcmp has already found a difference in this row.
            while (now[first] == before[first])
                ++first;
            size_t last = stride;
            while (now[last - 1] == before[last - 1])
                --last;
            // Widened to whole pixels: if bytes 7 to 10 differ, first is 7 and last 11, giving
            // left 6 and right 12, which is pixels 2 and 3.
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
        // The filter treats the row above the rectangle's first as zeros, so that row is stored
        // unchanged; later rows subtract the unfiltered row above, modulo 256.
        if (y == top) {
            std::memcpy(out, row, row_bytes);
        } else {
            const uint8_t* above = row - stride;
            for (size_t i = 0; i < row_bytes; ++i)
                out[i] = static_cast<uint8_t>(row[i] - above[i]);
        }
        out += row_bytes;
    }
    pending_.x = static_cast<uint32_t>(left / 3);
    pending_.y = static_cast<uint32_t>(top);
    pending_.width = static_cast<uint32_t>(row_bytes / 3);
    pending_.height = static_cast<uint32_t>(bottom - top);
    compress(filtered_.data(), filtered_.size(), ("frame " + std::to_string(frames_ + 1)).c_str());
}

void ApngWriter::compress(const uint8_t* bytes, size_t size, const char* what) {
    // Cleared first because the deflate function appends.
    pending_.compressed.clear();
    if (!deflate_(bytes, size, kCompressionLevel, pending_.compressed))
        throw ApngFailure{std::string("zlib could not compress ") + what};
}

void ApngWriter::store_pending(uint32_t end) {
    uint32_t delay = apng_start_milliseconds(end) - apng_start_milliseconds(pending_.first_frame);
    // Rounded up, then the remaining time is shared out over the remaining parts, so nothing is
    // lost: 130000 ms gives 3 parts of 43333, 43333 and 43334. `end` lies past first_frame, so the
    // delay and the part count are never zero.
    const uint32_t parts = (delay + kLongestDelay - 1) / kLongestDelay;
    store_picture(delay / parts);
    delay -= delay / parts;
    // What is left of a long hold: one unchanged pixel again, as often as it takes.
    if (parts > 1) {
        // Filter byte 0 (none) and the top left pixel in the colour it already has, so drawing it
        // changes nothing on screen. This replaces the compressed picture, which must therefore
        // have been stored before.
        const uint8_t pixel[4] = {0, shown_[0], shown_[1], shown_[2]};
        pending_.x = 0;
        pending_.y = 0;
        pending_.width = 1;
        pending_.height = 1;
        compress(pixel, sizeof pixel, "a held picture");
        for (uint32_t part = 1; part < parts; ++part) {
            const uint32_t length = part + 1 == parts ? delay : delay / (parts - part);
            store_picture(length);
            delay -= length;
        }
    }
}

void ApngWriter::store_picture(uint32_t delay_milliseconds) {
    chunk_.clear();
    put32(chunk_, sequence_++);
    put32(chunk_, pending_.width);
    put32(chunk_, pending_.height);
    put32(chunk_, pending_.x);
    put32(chunk_, pending_.y);
    put16(chunk_, delay_milliseconds);
    put16(chunk_, kMillisecondsPerSecond);
    chunk_.push_back(kDisposeNone);
    chunk_.push_back(kBlendSource);
    chunk("fcTL", chunk_);
    // The first picture covers the full canvas and goes into plain IDAT, which carries no sequence
    // number. Control and later data chunks share one counter: fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL
    // 3, fdAT 4.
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

void ApngWriter::end() {
    if (!has_pending_) throw ApngFailure{"the clip has no frame"};
    store_pending(frames_);
    chunk("IEND", {});
    chunk_.clear();
    put32(chunk_, stored_);
    put32(chunk_, 0);
    const uint8_t type[] = {'a', 'c', 'T', 'L'};
    // The patch replaces the chunk's CRC along with its two fields, since the one written by begin
    // covered a count of zero.
    put32(chunk_, crc32_of(chunk_, crc32_of(type)));
    sink_.write_at(kFrameCountOffset, chunk_);
}

void ApngBytes::write_at(size_t offset, std::span<const uint8_t> bytes) {
    // Only bytes already present can be overwritten; a range reaching past the end throws before
    // anything is copied.
    if (offset + bytes.size() > bytes_.size()) throw ApngFailure{"its head is missing"};
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace retrace
