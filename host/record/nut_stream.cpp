// NUT packets: startcode, length, payload and checksum; a frame code table of key frames only.
#include "host/record/nut_stream.hpp"

#include <array>
#include <string>

namespace retrace {
namespace {

constexpr char kFileId[] = "nut/multimedia container";  // written with its terminating zero
constexpr uint64_t kMainStartcode = 0x4E4D7A561F5F04ADull;
constexpr uint64_t kStreamStartcode = 0x4E5311405BF2F9DBull;
constexpr uint64_t kSyncpointStartcode = 0x4E4BE4ADEECA4569ull;
constexpr uint64_t kInfoStartcode = 0x4E49AB68B596BA78ull;

constexpr uint64_t kVersion = 3;
constexpr uint64_t kMaxDistance = 65536;
constexpr uint64_t kMsbPtsShift = 14;
constexpr uint64_t kMaxPtsDistance = 65536;
// Packets longer than this also carry a checksum of their own startcode and length.
constexpr uint64_t kLongPacket = 4096;

// Frame flags.
constexpr uint64_t kKeyFrame = 1;
constexpr uint64_t kCodedPts = 8;
constexpr uint64_t kSizeMsb = 32;
constexpr uint64_t kChecksum = 64;

// Every frame code but 'N' (which starts a startcode) means the same: a key frame whose
// time and size follow in full, then a checksum of the frame header.
constexpr uint64_t kFrameFlags = kKeyFrame | kCodedPts | kSizeMsb | kChecksum;
constexpr uint8_t kFrameCode = 0;

const std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) != 0 ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = c;
    }
    return table;
}();

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_u64(std::vector<uint8_t>& out, uint64_t value) {
    put_u32(out, static_cast<uint32_t>(value >> 32));
    put_u32(out, static_cast<uint32_t>(value));
}

void put_packet(std::vector<uint8_t>& out, uint64_t startcode,
                const std::vector<uint8_t>& payload) {
    const size_t start = out.size();
    put_u64(out, startcode);
    const uint64_t forward = payload.size() + 4;
    nut::put_varint(out, forward);
    if (forward > kLongPacket) {
        put_u32(out, nut_checksum(std::span(out).subspan(start)));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    put_u32(out, nut_checksum(payload));
}

std::vector<uint8_t> main_header(uint32_t time_base_numerator, uint32_t time_base_denominator) {
    std::vector<uint8_t> header;
    nut::put_varint(header, kVersion);
    nut::put_varint(header, 1);  // streams
    nut::put_varint(header, kMaxDistance);
    nut::put_varint(header, 1);  // time bases
    nut::put_varint(header, time_base_numerator);
    nut::put_varint(header, time_base_denominator);
    // One run of frame codes: flags, six fields (pts delta, size multiplier, stream, size
    // lsb, reserved count, count), covering all 255 usable codes.
    nut::put_varint(header, kFrameFlags);
    nut::put_varint(header, 6);
    nut::put_signed(header, 0);
    nut::put_varint(header, 1);
    nut::put_varint(header, 0);
    nut::put_varint(header, 0);
    nut::put_varint(header, 0);
    nut::put_varint(header, 255);
    nut::put_varint(header, 0);  // elided headers: none beyond the empty one
    return header;
}

std::vector<uint8_t> stream_header(int width, int height) {
    std::vector<uint8_t> header;
    nut::put_varint(header, 0);  // stream id
    nut::put_varint(header, 0);  // video
    nut::put_bytes(header, "I420");
    nut::put_varint(header, 0);  // time base
    nut::put_varint(header, kMsbPtsShift);
    nut::put_varint(header, kMaxPtsDistance);
    nut::put_varint(header, 0);  // decode delay
    nut::put_varint(header, 0);  // stream flags
    nut::put_bytes(header, "");  // codec data
    nut::put_varint(header, static_cast<uint64_t>(width));
    nut::put_varint(header, static_cast<uint64_t>(height));
    nut::put_varint(header, 1);  // square pixels
    nut::put_varint(header, 1);
    nut::put_varint(header, 0);  // colour space left to the stream's tags
    return header;
}

// The rate a reader should assume, since the times alone have gaps where frames repeat.
std::vector<uint8_t> rate_info(uint32_t time_base_numerator, uint32_t time_base_denominator) {
    std::vector<uint8_t> info;
    nut::put_varint(info, 1);  // stream id + 1
    nut::put_signed(info, 0);  // chapter
    nut::put_varint(info, 0);  // start
    nut::put_varint(info, 0);  // length
    nut::put_varint(info, 1);  // fields
    nut::put_bytes(info, "r_frame_rate");
    nut::put_signed(info, -1);  // a text value
    nut::put_bytes(
        info, std::to_string(time_base_denominator) + "/" + std::to_string(time_base_numerator));
    return info;
}

}  // namespace

uint32_t nut_checksum(std::span<const uint8_t> bytes) {
    uint32_t crc = 0;
    for (const uint8_t byte : bytes)
        crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ byte];
    return crc;
}

namespace nut {

void put_varint(std::vector<uint8_t>& out, uint64_t value) {
    int shift = 0;
    while (shift + 7 < 64 && (value >> (shift + 7)) != 0)
        shift += 7;
    for (; shift > 0; shift -= 7)
        out.push_back(static_cast<uint8_t>(0x80 | ((value >> shift) & 0x7F)));
    out.push_back(static_cast<uint8_t>(value & 0x7F));
}

void put_signed(std::vector<uint8_t>& out, int64_t value) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
    put_varint(out, value > 0 ? 2 * magnitude - 1 : 2 * magnitude);
}

void put_bytes(std::vector<uint8_t>& out, std::string_view bytes) {
    put_varint(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace nut

NutStream::NutStream(int width, int height, uint32_t time_base_numerator,
                     uint32_t time_base_denominator) {
    opening_.assign(kFileId, kFileId + sizeof kFileId);
    put_packet(opening_, kMainStartcode, main_header(time_base_numerator, time_base_denominator));
    put_packet(opening_, kStreamStartcode, stream_header(width, height));
    put_packet(opening_, kInfoStartcode, rate_info(time_base_numerator, time_base_denominator));
    frame_header_.reserve(64);
    syncpoint_.reserve(24);
}

std::span<const uint8_t> NutStream::frame_header(uint64_t pts, size_t size) {
    frame_header_.clear();
    // Every frame opens a syncpoint: it states the time in full and points back to itself,
    // since every frame is a key frame.
    std::vector<uint8_t>& out = frame_header_;
    syncpoint_.clear();
    nut::put_varint(syncpoint_, pts);
    nut::put_varint(syncpoint_, 0);
    put_packet(out, kSyncpointStartcode, syncpoint_);
    const size_t frame_start = out.size();
    out.push_back(kFrameCode);
    nut::put_varint(out, pts + (uint64_t{1} << kMsbPtsShift));
    nut::put_varint(out, size);
    put_u32(out, nut_checksum(std::span(out).subspan(frame_start)));
    return out;
}

}  // namespace retrace
