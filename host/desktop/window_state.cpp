// The remembered window as a few lines of text under the user's state folder.
#include "host/desktop/window_state.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "host/core/host_error.hpp"
#include "host/output/safe_file.hpp"

namespace retrace {
namespace {

// The first line names the file's owner and form; a file that starts otherwise is not ours.
constexpr std::string_view kHeader = "retrace window 1";
// Far more than the file ever holds, so that a foreign file is not read whole.
constexpr size_t kLargestFile = 4096;

// Accepts only text that is a number from end to end: from_chars stops at the first character it
// cannot use, so "640 " fails the test on `end`, and an overflowing number fails through `error`.
// `side` may already be overwritten when the range test fails, so a caller must drop it on false.
bool parse_side(std::string_view text, int smallest, int& side) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size() && side >= smallest &&
           side <= kLargestRememberedSide;
}

// Splits at the first 'x', so "640x480x2" leaves "480x2" as the height, which parse_side refuses.
// On false the width may be set without the height; parse_window_state then returns no state at
// all.
bool parse_size(std::string_view text, WindowState& state) {
    const size_t by = text.find('x');
    return by != std::string_view::npos &&
           parse_side(text.substr(0, by), kSmallestRememberedWidth, state.width) &&
           parse_side(text.substr(by + 1), kSmallestRememberedHeight, state.height);
}

// Each parent of `folder` that is missing, made private to the user as XDG asks.
void make_folders(const std::filesystem::path& folder) {
    // Grows by one component per step, so each parent exists before its child is made.
    std::filesystem::path path;
    for (const auto& part : folder) {
        path /= part;
        // EEXIST is the normal case for the upper folders, which keep the permissions they have;
        // 0700 applies only to those made here.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            throw HostError{"cannot make '" + path.string() + "': " + std::strerror(errno)};
        }
    }
}

}  // namespace

// Only absolute paths are taken, so the result never depends on the current directory. With
// XDG_STATE_HOME unset and HOME "/home/u" it is /home/u/.local/state/retrace/window.
std::filesystem::path window_state_path(const char* xdg_state_home, const char* home) {
    std::filesystem::path folder;
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
        folder = xdg_state_home;
    } else if (home != nullptr && home[0] == '/') {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return folder / "retrace" / "window";
}

// Must stay in step with parse_window_state, which also insists on the last line break. A 640x480
// window gives "retrace window 1", "size 640x480" and "fullscreen no", one per line.
std::string window_state_text(const WindowState& state) {
    return std::string(kHeader) + "\nsize " + std::to_string(state.width) + "x" +
           std::to_string(state.height) + "\nfullscreen " + (state.fullscreen ? "yes" : "no") +
           "\n";
}

// Reads line by line: the header must come first, then one size and one fullscreen line in either
// order. The first mistake ends the parse, and a partly filled state is never returned.
std::optional<WindowState> parse_window_state(std::string_view text, std::string& why) {
    WindowState state;
    bool has_size = false;
    bool has_fullscreen = false;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A text cut off in the middle of a line is refused here, even if what is left of that
        // line would parse.
        if (end == std::string_view::npos) {
            why = "it does not end in a line break";
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++number;
        const std::string at = "line " + std::to_string(number);
        if (number == 1) {
            if (line != kHeader) {
                why = "it is not retrace's (its first line is not '" + std::string(kHeader) + "')";
                return std::nullopt;
            }
        } else if (line.starts_with("size ") && !has_size) {
            if (!parse_size(line.substr(5), state)) {
                why = at + " is not a size from 320x240 to 16384x16384";
                return std::nullopt;
            }
            // From here on a second size line no longer matches its branch and is refused as not
            // understood; the fullscreen flag works the same way.
            has_size = true;
        } else if (line.starts_with("fullscreen ") && !has_fullscreen) {
            const std::string_view value = line.substr(11);
            if (value != "yes" && value != "no") {
                why = at + " is not 'fullscreen yes' or 'fullscreen no'";
                return std::nullopt;
            }
            state.fullscreen = value == "yes";
            has_fullscreen = true;
        } else {
            why = at + " is not understood";
            return std::nullopt;
        }
    }
    // `number` is still 0 only when the text had no bytes, which tells an empty file from one that
    // lacks a line.
    if (!has_size || !has_fullscreen) {
        why = number == 0 ? "it is empty" : "it lacks a size or fullscreen line";
        return std::nullopt;
    }
    return state;
}

std::optional<WindowState> load_window_state(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before `error`, since a missing file may set that too and would then be reported
    // instead of passing silently.
    if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
    std::string why;
    std::optional<WindowState> state;
    if (error) {
        why = error.message();
    } else if (status.type() != std::filesystem::file_type::regular) {
        // Refused before it is opened: opening a FIFO, for one, could block the start.
        why = "it is not a regular file";
    } else {
        std::ifstream file(path, std::ios::binary);
        // One byte more than the limit, so a file of exactly 4096 bytes still passes while 4097
        // bytes read prove it too long.
        std::string text(kLargestFile + 1, '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(file.gcount()));
        // A file shorter than the buffer sets the stream's fail and end-of-file bits as a matter
        // of course, so only bad() and a failed open count as errors.
        if (file.bad() || !file.is_open()) {
            why = "it cannot be read";
        } else if (text.size() > kLargestFile) {
            why = "it is far too long";
        } else {
            state = parse_window_state(text, why);
        }
    }
    if (!state) {
        std::fprintf(stderr, "retrace: ignoring the remembered window '%s': %s\n", path.c_str(),
                     why.c_str());
    }
    return state;
}

void save_window_state(const std::filesystem::path& path, const WindowState& state) {
    try {
        // Throws HostError when a folder cannot be made; the catch below turns that into the one
        // line on stderr.
        make_folders(path.parent_path());
        SafeFile file(path.string());
        file.write(window_state_text(state));
        file.commit();
    } catch (const HostError& error) {
        std::fprintf(stderr, "retrace: cannot remember the window: %s\n", error.message.c_str());
    }
}

}  // namespace retrace
