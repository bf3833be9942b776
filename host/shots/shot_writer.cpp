// Checking the shot directory up front and writing each wanted frame exactly.
#include "host/shots/shot_writer.hpp"

#include <cstdio>
#include <filesystem>

#include "host/core/shown_value.hpp"
#include "host/output/interruption.hpp"
#include "host/shots/png_shot.hpp"

namespace retrace {

ShotWriter::ShotWriter(FrameList frames, std::string directory)
    : frames_(std::move(frames)), directory_(std::move(directory)) {}

void ShotWriter::open() {
    if (frames_.empty()) return;
    std::error_code error;
    if (!std::filesystem::is_directory(directory_, error)) {
        throw HostError{"cannot write shots to " + shown_value(directory_) + ": not a directory"};
    }
    // Only making a file tells whether files can be made there: permissions do not, for root,
    // on /proc or on a read-only mount.
    SafeFile((std::filesystem::path(directory_) / ".retrace-shot").string()).abandon();
}

void ShotWriter::capture(const VirtualPc& pc, uint32_t frame) {
    last_seen_ = frame;
    if (!frames_.contains(frame)) return;
    scan_out(pc, picture_);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", static_cast<unsigned>(frame));
    const std::string path = (std::filesystem::path(directory_) / name).string();
    SafeFile file(path);
    encode_indexed_png(
        file, {picture_.width, picture_.height, picture_.pixels.data(), &picture_.palette});
    made_.push_back(file.take_finished());
}

void ShotWriter::commit() {
    // Thousands of renames: a signal among them would leave some shots new and some old.
    const HoldEndingSignals held;
    for (FinishedFile& shot : made_)
        shot.commit();
    made_.clear();
}

std::string ShotWriter::unreached() const {
    const std::string missed = finished_ ? frames_.listed_after(last_seen_) : std::string();
    if (missed.empty()) return {};
    return "the run ended on frame " + std::to_string(last_seen_) + ", so no shot of " + missed +
           " was taken";
}

}  // namespace retrace
