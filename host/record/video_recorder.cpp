// ffmpeg's argument vector for each container, the checks before the run, and clean failure.
#include "host/record/video_recorder.hpp"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "host/core/host_error.hpp"
#include "host/core/shown_value.hpp"
#include "host/record/sixty_hertz.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;

constexpr size_t kShownErrorLines = 5;
// Frames made ahead while ffmpeg reads: enough to ride over a slower frame such as the text's.
constexpr int kFramesAhead = 2;

enum class Container { kNone, kMp4, kMatroska };

Container container_of(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".mp4") return Container::kMp4;
    if (extension == ".mkv") return Container::kMatroska;
    return Container::kNone;
}

// One option of ffmpeg's command line and its value, if it takes one.
struct Flag {
    const char* option;
    const char* value;
};

constexpr Flag kQuiet[] = {
    {"-hide_banner", nullptr},
    {"-loglevel", "error"},
    {"-nostats", nullptr},
};

// Every frame at the adapter's rate, as the shots are.
constexpr Flag kRawInput[] = {
    {"-f", "rawvideo"},
    {"-pix_fmt", "rgb24"},
    {"-framerate", kVgaFrameRate.data()},
};

// Our own yuv420p, each frame with its time; repeated frames are left out.
constexpr Flag kTimedInput[] = {{"-f", "nut"}};

// Lossless: bgr0 holds rgb24 exactly; slices let FFV1 encode on every core.
constexpr Flag kMatroskaOutput[] = {
    {"-c:v", "ffv1"}, {"-level", "3"},      {"-slices", "16"},
    {"-g", "1"},      {"-pix_fmt", "bgr0"}, {"-f", "matroska"},
};

// The colours come converted and are tagged as BT.709, which players assume for pictures of
// this size. Each frame keeps its input time, in ticks that hold every frame of the adapter's
// rate exactly.
constexpr Flag kMp4Output[] = {
    {"-fps_mode", "passthrough"},
    {"-c:v", "libx264"},
    {"-preset", "veryfast"},
    {"-tune", "animation"},
    // A low CRF keeps the hard pixel edges. A held picture is sent once, so no repeats refine
    // it as they would at the fixed rate: 9 rather than 12 gives that quality back.
    {"-crf", "9"},
    // Seeing the times, x264 would spend bits by how long a picture stays and make held
    // pictures coarser; counting every sent frame alike keeps the quality of every frame.
    {"-x264-params", "force-cfr=1"},
    {"-colorspace", "bt709"},
    {"-color_primaries", "bt709"},
    {"-color_trc", "bt709"},
    {"-color_range", "tv"},
    {"-movflags", "+faststart"},
    {"-f", "mp4"},
};

void append(std::vector<std::string>& arguments, std::span<const Flag> flags) {
    for (const Flag& flag : flags) {
        arguments.emplace_back(flag.option);
        if (flag.value != nullptr) arguments.emplace_back(flag.value);
    }
}

// The video goes to descriptor 3, so ffmpeg never opens the temporary by its name.
constexpr char kHandedFile[] = "file:/dev/fd/3";

}  // namespace

std::vector<std::string> ffmpeg_arguments(const std::string& path, int width, int height,
                                          RecordRate rate) {
    const Container container = container_of(path);
    const bool sixty = rate == RecordRate::kSixty;
    std::vector<std::string> arguments = {"ffmpeg"};
    append(arguments, kQuiet);
    if (container == Container::kMatroska) {
        append(arguments, kRawInput);
        if (sixty) arguments.back() = std::to_string(kSixtyHertz);
        arguments.insert(arguments.end(),
                         {"-video_size", std::to_string(width) + "x" + std::to_string(height)});
    } else {
        append(arguments, kTimedInput);
    }
    arguments.insert(arguments.end(), {"-i", "pipe:0"});
    if (container == Container::kMatroska) {
        append(arguments, kMatroskaOutput);
    } else {
        append(arguments, kMp4Output);
        arguments.insert(
            arguments.end(),
            {"-video_track_timescale", std::to_string(sixty ? kSixtyHertz : kVgaTicksPerSecond)});
    }
    arguments.insert(arguments.end(), {"-y", kHandedFile});
    return arguments;
}

namespace {

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Throws when the video could not be written where it is asked for.
void check_destination(const std::string& path) {
    const std::string refused = "cannot record to " + shown_value(path) + ": ";
    if (container_of(path) == Container::kNone) {
        throw HostError{refused + "the name must end in .mp4 (H.264) or .mkv (lossless FFV1)"};
    }
    const fs::path file(path);
    const fs::path folder = folder_of(file);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw HostError{refused + "there is no folder " + shown_value(folder.string())};
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        throw HostError{refused + "the folder " + shown_value(folder.string()) +
                        " is not writable (" + std::strerror(errno) + ")"};
    }
    if (fs::is_directory(file, error)) throw HostError{refused + "it is a folder"};
}

// Packets counted from the container's index, without decoding a frame.
const std::vector<std::string> kPacketCount = {"ffprobe",       "-v",
                                               "error",         "-select_streams",
                                               "v:0",           "-count_packets",
                                               "-show_entries", "stream=nb_read_packets",
                                               "-of",           "csv=p=0",
                                               kHandedFile};

std::string find_tool(const std::string& name, const std::string& path) {
    const std::string found = find_on_path(name);
    if (found.empty()) {
        throw HostError{"cannot record to " + shown_value(path) + ": no " + name +
                        " on PATH (install the ffmpeg package)"};
    }
    return found;
}

}  // namespace

void VideoRecorder::abandon() {
    finished_.reset();
    if (!is_open()) return;
    feeder_.reset();
    ffmpeg_.finish();
    remove_partial();
}

void VideoRecorder::open(const std::string& path, int width, int height) {
    check_destination(path);
    const std::string ffmpeg = find_tool("ffmpeg", path);
    ffprobe_ = find_tool("ffprobe", path);
    path_ = path;
    partial_.emplace(path);
    const Container container = container_of(path);
    scaler_.reset();
    timed_.reset();
    frames_ = 0;
    raw_sent_ = 0;
    try {
        ffmpeg_.start(ffmpeg, ffmpeg_arguments(path, width, height, rate_), partial_->descriptor());
    } catch (const HostError&) {
        remove_partial();
        throw;
    }
    if (container == Container::kMatroska) {
        scaler_.emplace(width, height);
    } else {
        timed_.emplace(width, height, ffmpeg_.pipe_bytes(), kFramesAhead,
                       rate_ == RecordRate::kSixty ? kSixtyHertz : 0,
                       rate_ != RecordRate::kChanges);
        send(1, timed_->opening());
        feeder_.emplace(ffmpeg_, kFramesAhead);
    }
}

void VideoRecorder::send(uint32_t frame, std::span<const uint8_t> bytes) {
    std::string error;
    if (!ffmpeg_.write_all(bytes, error)) {
        fail("ffmpeg took no more frames at frame " + std::to_string(frame) + ": " + error);
    }
}

void VideoRecorder::send(uint32_t frame, const TimedFrame& timed) {
    std::string error;
    if (!feeder_->hand(frame, timed.header, timed.picture, error)) {
        fail("ffmpeg took no more frames " + error);
    }
}

void VideoRecorder::write_frame(const IndexedFrame& frame) {
    uint32_t time = frames_;
    if (rate_ == RecordRate::kSixty) {
        // A retrace that no 60 Hz frame shows is left out; the others are timed in 1/60 s.
        time = first_sixty_hertz_frame(frames_);
        if (first_sixty_hertz_frame(frames_ + 1) == time) {
            ++frames_;
            return;
        }
    }
    if (timed_) {
        if (const auto timed = timed_->frame(time, frame)) send(frames_ + 1, *timed);
    } else {
        send(frames_ + 1, scaler_->scale(frame));
        ++raw_sent_;
    }
    ++frames_;
}

void VideoRecorder::finish() {
    if (!is_open()) return;
    // The last frame goes out even when it repeats, so the video lasts the whole run.
    if (timed_) {
        if (rate_ == RecordRate::kChanges) {
            if (const auto last = timed_->closing(frames_)) send(frames_, *last);
        }
        std::string error;
        if (!feeder_->drain(error)) fail("ffmpeg took no more frames " + error);
        feeder_.reset();
    }
    const std::string ended = ffmpeg_.finish();
    if (!ended.empty()) fail("ffmpeg " + ended + " after " + std::to_string(frames_) + " frames");
    verify_packets();
    try {
        finished_ = partial_->take_finished();
    } catch (const HostError& error) {
        fail(error.message);
    }
    partial_.reset();
}

void VideoRecorder::commit() {
    if (!finished_) return;
    finished_->commit();
    finished_.reset();
}

// ffmpeg may exit 0 with a file cut short (a trailer not written on a full disk). An .mp4
// leaves repeated frames out, so it holds one packet per frame sent, not per frame run.
void VideoRecorder::verify_packets() {
    // A pipe or a device cannot be read back; there ffmpeg's exit status is all there is.
    if (partial_->direct()) return;
    ChildProcess ffprobe;
    try {
        ffprobe.start(ffprobe_, kPacketCount, partial_->descriptor());
    } catch (const HostError& error) {
        fail(error.message);
    }
    const std::string ended = ffprobe.finish();
    if (!ended.empty()) fail("the video cannot be read back (ffprobe " + ended + ")");
    std::string count = ffprobe.output();
    while (!count.empty() && std::isspace(static_cast<unsigned char>(count.back())))
        count.pop_back();
    const std::string sent = std::to_string(frames_sent());
    if (count != sent) {
        fail("the video holds " + (count.empty() ? std::string("no") : count) + " of the " + sent +
             " frames handed to ffmpeg");
    }
}

void VideoRecorder::fail(const std::string& what) {
    feeder_.reset();
    std::string message = "recording " + shown_value(path_) + " failed: " + what;
    if (ffmpeg_.running()) {
        const std::string ended = ffmpeg_.finish();
        if (!ended.empty()) message += "; ffmpeg " + ended;
    }
    remove_partial();
    message += "; no video was written";
    for (const std::string& line : ffmpeg_.last_error_lines(kShownErrorLines)) {
        message += "\n  ffmpeg: " + line;
    }
    throw HostError{message};
}

void VideoRecorder::remove_partial() {
    partial_.reset();
}

}  // namespace retrace
