// Reading a recorded video back with ffprobe and ffmpeg, and shots back into indexed frames.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/frame_scaler.hpp"
#include "host/record/child_process.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "platform/scan_out.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"

namespace retrace::testing {

inline constexpr char kNoFfmpeg[] =
    "ffmpeg and ffprobe are not on PATH; tools/install_deps.sh installs them";

inline bool ffmpeg_missing() {
    return find_on_path("ffmpeg").empty() || find_on_path("ffprobe").empty();
}

// The video stream's fields (width, height, r_frame_rate, nb_read_frames, codec_name, pix_fmt,
// color_space, time_base, duration_ts).
inline std::map<std::string, std::string> probe_video(const std::filesystem::path& video) {
    const auto result = run_process(
        "ffprobe",
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=width,height,r_frame_rate,nb_read_frames,codec_name,pix_fmt,color_space,"
         "time_base,duration_ts",
         "-of", "default=noprint_wrappers=1", "file:" + video.string()});
    std::map<std::string, std::string> fields;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// The times of the video's packets in its time base, in presentation order.
inline std::vector<long> presentation_times(const std::filesystem::path& video) {
    const auto result =
        run_process("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                "packet=pts", "-of", "csv=p=0", "file:" + video.string()});
    std::vector<long> times;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) times.push_back(std::stol(line));
    }
    std::sort(times.begin(), times.end());
    return times;
}

// Frames `indices` (counted from 0, ascending) of the video as rgb24.
inline std::vector<std::vector<uint8_t>> decode_frames(const std::filesystem::path& video,
                                                       const std::vector<int>& indices,
                                                       size_t frame_bytes) {
    std::string select = "select=";
    for (const int index : indices) {
        if (index != indices.front()) select.append("+");
        select.append("eq(n\\,").append(std::to_string(index)).append(")");
    }
    TempDir dir;
    const auto raw = dir.path() / "frames.rgb";
    run_process("ffmpeg",
                {"-v", "error", "-i", "file:" + video.string(), "-vf", select, "-fps_mode",
                 "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "file:" + raw.string()});
    const std::string bytes = read_file(raw);
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes) {
        frames.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                            bytes.begin() + static_cast<ptrdiff_t>(at + frame_bytes));
    }
    return frames;
}

// Every frame of the video decoded as yuv420p, one after another; none repeated or dropped.
inline std::string decoded_yuv(const std::filesystem::path& video) {
    TempDir dir;
    const auto raw = dir.path() / "frames.yuv";
    run_process("ffmpeg",
                {"-v", "error", "-i", "file:" + video.string(), "-fps_mode", "passthrough", "-f",
                 "rawvideo", "-pix_fmt", "yuv420p", "file:" + raw.string()});
    return read_file(raw);
}

inline void append_to(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A shot as the indexed frame it was written from: pixels, and the palette back in 6 bits.
inline std::unique_ptr<IndexedFrame> frame_of_shot(const std::filesystem::path& shot) {
    DecodedPng png;
    if (!decode_png(shot.string(), png)) return nullptr;
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = png.width;
    frame->height = png.height;
    std::copy(png.pixels.begin(), png.pixels.end(), frame->pixels.begin());
    for (size_t i = 0; i < png.palette.size(); ++i) {
        for (size_t c = 0; c < 3; ++c)
            frame->palette[i * 3 + c] = static_cast<uint8_t>(png.palette[i][c] >> 2);
    }
    return frame;
}

// The decoded frames `frames` (numbered as the run counts them, the video starting at `first`)
// equal the shots in `dir` scaled to `width` × `height`.
inline void expect_frames_match_shots(const TempDir& dir, const std::string& file,
                                      const std::vector<int>& frames, int width, int height,
                                      int first = 1) {
    std::vector<int> indices;
    for (const int frame : frames)
        indices.push_back(frame - first);
    const auto decoded =
        decode_frames(dir.path() / file, indices, static_cast<size_t>(width * height * 3));
    ASSERT_EQ(decoded.size(), frames.size());
    FrameScaler scaler(width, height);
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", frames[i]);
        const auto shot = frame_of_shot(dir.path() / name);
        ASSERT_TRUE(shot) << name;
        const auto expected = scaler.scale(*shot);
        EXPECT_TRUE(
            std::equal(expected.begin(), expected.end(), decoded[i].begin(), decoded[i].end()))
            << "frame " << frames[i] << " differs from its shot";
    }
}

// The times, in ticks of 1/125875 s from `first`, at which a video that leaves out repeats
// shows a new picture of frames `first` to `last` (numbered as the run counts them): each frame
// whose shot in `dir` differs from the one before in pixels, size or DAC, the first always, and
// the last, which ends the video on time.
inline std::vector<long> times_of_changes(const TempDir& dir, int first, int last) {
    std::vector<long> times;
    std::unique_ptr<IndexedFrame> before;
    for (int frame = first; frame <= last; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", frame);
        auto shot = frame_of_shot(dir.path() / name);
        EXPECT_TRUE(shot) << name;
        if (!shot) return times;
        const size_t pixels = static_cast<size_t>(shot->width * shot->height);
        if (!before || before->width != shot->width || before->height != shot->height ||
            before->palette != shot->palette ||
            !std::equal(shot->pixels.begin(), shot->pixels.begin() + pixels,
                        before->pixels.begin())) {
            times.push_back(static_cast<long>(frame - first) * kVgaTicksPerFrame);
        }
        before = std::move(shot);
    }
    const long end = static_cast<long>(last - first) * kVgaTicksPerFrame;
    if (times.empty() || times.back() != end) times.push_back(end);
    return times;
}

// A stand-in for ffmpeg that does something of its own, first on PATH in a folder that also holds
// the real ffprobe; the real ffmpeg is $REAL_FFMPEG and the output's name $output.
inline void install_fake_ffmpeg(const TempDir& bin, const std::string& body) {
    const auto path = bin.path() / "ffmpeg";
    std::ofstream(path) << "#!/bin/sh\n"
                           "REAL_FFMPEG='"
                        << find_on_path("ffmpeg")
                        << "'\n"
                           "for output; do :; done\n"
                           "output=${output#file:}\n"
                        << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    if (!find_on_path("ffprobe").empty())
        std::filesystem::create_symlink(find_on_path("ffprobe"), bin.path() / "ffprobe");
}

inline std::string path_with(const TempDir& bin) {
    const char* path = std::getenv("PATH");
    return bin.path().string() + ":" + (path ? path : "/usr/bin:/bin");
}

}  // namespace retrace::testing
