// The window the last run left: its size and whether it was fullscreen, kept between runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace retrace {

struct WindowState {
    int width = 0;  // the window's size when not fullscreen
    int height = 0;
    bool fullscreen = false;
};

// Sizes a state file may hold; anything else is not ours.
inline constexpr int kSmallestRememberedWidth = 320;
inline constexpr int kSmallestRememberedHeight = 240;
inline constexpr int kLargestRememberedSide = 16384;

// Where the state lives: $XDG_STATE_HOME/retrace/window, else ~/.local/state/retrace/window
// (a relative XDG_STATE_HOME counts as unset); empty when neither variable helps.
std::filesystem::path window_state_path(const char* xdg_state_home, const char* home);

// The file's text for `state`.
std::string window_state_text(const WindowState& state);

// The state in `text`, or nothing with `why` saying what is wrong with it.
std::optional<WindowState> parse_window_state(std::string_view text, std::string& why);

// The state kept at `path`. A missing file is no state, silently; an unreadable, broken or
// foreign one is no state with one line on stderr saying so.
std::optional<WindowState> load_window_state(const std::filesystem::path& path);

// Keeps `state` at `path`, making its folders (0700) as needed and replacing the file only when
// the new one is whole. A failure is one line on stderr: the run itself went well.
void save_window_state(const std::filesystem::path& path, const WindowState& state);

}  // namespace retrace
