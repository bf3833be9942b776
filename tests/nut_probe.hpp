// Reading a NUT stream back with ffprobe and ffmpeg: packet times and the raw frames.
#pragma once

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "run_retrace.hpp"

namespace retrace::testing {

inline void append_to(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The times of the stream's packets in its time base, in file order; ffprobe's complaints
// go into `errors`.
inline std::vector<long> packet_times(const std::filesystem::path& file, std::string& errors) {
    const auto result = run_process("ffprobe", {"-v", "error", "-show_entries", "packet=pts", "-of",
                                                "csv=p=0", "file:" + file.string()});
    errors = result.err;
    std::vector<long> times;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) times.push_back(std::stol(line));
    }
    return times;
}

// One stream field (r_frame_rate, pix_fmt, width ...) as ffprobe reports it.
inline std::string stream_field(const std::filesystem::path& file, const std::string& field) {
    const auto result =
        run_process("ffprobe", {"-v", "error", "-show_entries", "stream=" + field, "-of",
                                "default=nw=1:nk=1", "file:" + file.string()});
    std::string value = result.out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

// Every frame decoded, as yuv420p bytes one after another, no frame repeated or dropped.
inline std::string decoded_yuv(const std::filesystem::path& file) {
    TempDir dir;
    const auto raw = dir.path() / "frames.yuv";
    run_process("ffmpeg", {"-v", "error", "-i", "file:" + file.string(), "-fps_mode", "passthrough",
                           "-f", "rawvideo", "-pix_fmt", "yuv420p", "file:" + raw.string()});
    return read_file(raw);
}

}  // namespace retrace::testing
