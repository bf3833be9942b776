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

namespace retrace {
namespace {

namespace fs = std::filesystem;

constexpr size_t kShownErrorLines = 5;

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

constexpr Flag kRawInput[] = {
    {"-hide_banner", nullptr}, {"-loglevel", "error"}, {"-nostats", nullptr},
    {"-f", "rawvideo"},        {"-pix_fmt", "rgb24"},  {"-framerate", kVgaFrameRate},
};

// Lossless: bgr0 holds rgb24 exactly; slices let FFV1 encode on every core.
constexpr Flag kMatroskaOutput[] = {
    {"-c:v", "ffv1"}, {"-level", "3"},      {"-slices", "16"},
    {"-g", "1"},      {"-pix_fmt", "bgr0"}, {"-f", "matroska"},
};

// A low CRF keeps the hard pixel edges. The colours are converted and tagged as BT.709,
// which players assume for pictures of this size.
constexpr Flag kMp4Output[] = {
    {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"},
    {"-c:v", "libx264"},
    {"-preset", "veryfast"},
    {"-tune", "animation"},
    {"-crf", "12"},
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

std::vector<std::string> ffmpeg_arguments(Container container, int width, int height) {
    std::vector<std::string> arguments = {"ffmpeg"};
    append(arguments, kRawInput);
    arguments.insert(
        arguments.end(),
        {"-video_size", std::to_string(width) + "x" + std::to_string(height), "-i", "pipe:0"});
    if (container == Container::kMatroska) {
        append(arguments, kMatroskaOutput);
    } else {
        append(arguments, kMp4Output);
    }
    arguments.insert(arguments.end(), {"-y", kHandedFile});
    return arguments;
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Throws when the video could not be written where it is asked for.
void check_destination(const std::string& path) {
    const std::string refused = "cannot record to '" + path + "': ";
    if (container_of(path) == Container::kNone) {
        throw HostError{refused + "the name must end in .mp4 (H.264) or .mkv (lossless FFV1)"};
    }
    const fs::path file(path);
    const fs::path folder = folder_of(file);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw HostError{refused + "there is no folder '" + folder.string() + "'"};
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        throw HostError{refused + "the folder '" + folder.string() + "' is not writable (" +
                        std::strerror(errno) + ")"};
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
        throw HostError{"cannot record to '" + path + "': no " + name +
                        " on PATH (install the ffmpeg package)"};
    }
    return found;
}

}  // namespace

void VideoRecorder::abandon() {
    if (!is_open()) return;
    ffmpeg_.finish();
    remove_partial();
}

void VideoRecorder::open(const std::string& path, int width, int height) {
    check_destination(path);
    const std::string ffmpeg = find_tool("ffmpeg", path);
    ffprobe_ = find_tool("ffprobe", path);
    path_ = path;
    partial_.emplace(path);
    scaler_.emplace(width, height);
    frames_ = 0;
    try {
        ffmpeg_.start(ffmpeg, ffmpeg_arguments(container_of(path), width, height),
                      partial_->descriptor());
    } catch (const HostError&) {
        remove_partial();
        throw;
    }
}

void VideoRecorder::write_frame(const IndexedFrame& frame) {
    std::string error;
    if (!ffmpeg_.write_all(scaler_->scale(frame), error)) {
        fail("ffmpeg took no more frames at frame " + std::to_string(frames_ + 1) + ": " + error);
    }
    ++frames_;
}

void VideoRecorder::finish() {
    if (!is_open()) return;
    const std::string ended = ffmpeg_.finish();
    if (!ended.empty()) fail("ffmpeg " + ended + " after " + std::to_string(frames_) + " frames");
    verify_packets();
    try {
        partial_->commit();
    } catch (const HostError& error) {
        fail(error.message);
    }
}

// ffmpeg may exit 0 with a file cut short (a trailer not written on a full disk).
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
    if (count != std::to_string(frames_)) {
        fail("the video holds " + (count.empty() ? std::string("no") : count) + " of the " +
             std::to_string(frames_) + " frames handed to ffmpeg");
    }
}

void VideoRecorder::fail(const std::string& what) {
    std::string message = "recording '" + path_ + "' failed: " + what;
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
