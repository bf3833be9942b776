// Telling files apart by device and inode, or by resolved path for a file not there yet.
#include "host/output/output_names.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <vector>

#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

namespace fs = std::filesystem;

// What two names are compared by: device and inode for a thing that exists, the resolved path for
// one that does not. A default Identity, neither existing nor resolved, matches nothing, so it can
// stand for an input or stream that is not there.
struct Identity {
    bool exists = false;
    bool discards = false;  // /dev/null: any number of outputs may share it
    dev_t device = 0;
    ino_t inode = 0;
    std::string resolved;
};

Identity identity_of(const struct stat& info) {
    return {.exists = true,
            .discards = S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3),
            .device = info.st_dev,
            .inode = info.st_ino,
            .resolved = {}};
}

// stat follows links, so a link and its target get one identity. Otherwise the part of the path
// that exists is resolved and the rest tidied, which makes "out.txt" and "./out.txt" equal; when
// that fails too, the text stays empty.
Identity identify(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return identity_of(info);
    Identity identity;
    std::error_code error;
    identity.resolved = fs::weakly_canonical(fs::absolute(path, error), error).string();
    return identity;
}

bool same_file(const Identity& a, const Identity& b) {
    if (a.discards || b.discards || a.exists != b.exists) return false;
    // Two names that could not be resolved would otherwise compare equal as empty strings.
    if (!a.exists && a.resolved.empty()) return false;
    return a.exists ? a.device == b.device && a.inode == b.inode : a.resolved == b.resolved;
}

struct NamedFile {
    const char* option;
    std::string path;
    Identity identity;
};

std::string named(const NamedFile& file) {
    return std::string(file.option) + " " + shown_value(file.path);
}

// Whether `path` is where one of the shots asked for goes: frame-NNNNN.png in the shot folder.
bool is_a_shot(const Options& options, const std::string& path, const Identity& shot_folder) {
    const fs::path file(path);
    const std::string name = file.filename().string();
    constexpr std::string_view kPrefix = "frame-";
    constexpr std::string_view kSuffix = ".png";
    // 6 + 5 + 4 characters: with the prefix and suffix in place, exactly five are left for the
    // number.
    if (name.size() != kPrefix.size() + 5 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix)) {
        return false;
    }
    uint32_t frame = 0;
    const char* digits = name.data() + kPrefix.size();
    const auto [end, error] = std::from_chars(digits, digits + 5, frame);
    // All five must be digits: "00012" reads as 12, while "12a45" stops after two and is no shot's
    // name.
    if (error != std::errc() || end != digits + 5 || !options.shots.contains(frame)) return false;
    // Folders are compared by identity, so another spelling of the shot folder, or a link to it,
    // is still recognised.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    return same_file(identify(folder), shot_folder);
}

// A --keys device must be a terminal: any other (/dev/zero, /dev/null) is no timeline.
bool is_terminal(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a device, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal;
}

}  // namespace

std::string check_output_names(const Options& options) {
    std::vector<NamedFile> outputs;
    // An option left empty is not listed, so it can clash with nothing.
    const auto add = [&outputs](const char* option, const std::string& path) {
        if (!path.empty()) outputs.push_back({option, path, identify(path)});
    };
    add("--record", options.record_file);
    add("--frame-crc", options.frame_crc_file);
    add("--frame-times", options.frame_times_file);
    add("--keys-out", options.keys_out_file);

    // Stays a default Identity, matching no output, when there is no keys file or it cannot be
    // examined.
    Identity keys;
    if (!options.keys_file.empty()) {
        struct stat info {};
        if (stat(options.keys_file.c_str(), &info) == 0) {
            keys = identity_of(info);
            if (S_ISCHR(info.st_mode) && !is_terminal(options.keys_file)) {
                return "--keys " + shown_value(options.keys_file) +
                       ": it is a device, not a file, a FIFO or a terminal";
            }
        }
    }
    struct stat out {};
    Identity standard_output;
    // If this fails, standard output matches nothing; if it is /dev/null, same_file lets outputs
    // share it.
    if (fstat(STDOUT_FILENO, &out) == 0) standard_output = identity_of(out);
    const Identity shot_folder =
        options.shots.empty() ? Identity{} : identify(options.shot_dir.value_or("."));

    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& output = outputs[i];
        if (same_file(output.identity, standard_output)) {
            return named(output) + " is standard output, which carries the program's text";
        }
        // Only earlier outputs are looked at, so each pair is compared once and named in the order
        // added.
        for (size_t j = 0; j < i; ++j) {
            if (same_file(output.identity, outputs[j].identity))
                return named(outputs[j]) + " and " + named(output) + " are the same file";
        }
        if (!options.keys_file.empty() && same_file(output.identity, keys))
            return named(output) + " is the --keys file the run reads";
        if (!options.shots.empty() && is_a_shot(options, output.path, shot_folder))
            return named(output) + " is where one of the shots goes";
    }
    // Checked apart from the loop, which sees only outputs: a shot would replace the input even in
    // a run without other outputs.
    if (!options.keys_file.empty() && !options.shots.empty() &&
        is_a_shot(options, options.keys_file, shot_folder)) {
        return "--keys " + shown_value(options.keys_file) + " is where one of the shots goes";
    }
    return "";
}

}  // namespace retrace
