// Where F12 screenshots go: --shot-dir when given, else the user's pictures folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace retrace {

// The variables the folder rule reads; an unset variable is an empty string.
struct UserEnvironment {
    std::string home;
    std::string xdg_config_home;
};

UserEnvironment user_environment();

// The last XDG_PICTURES_DIR line of user-dirs.dirs text, $HOME expanded; empty when there is
// none that names an absolute or $HOME-relative folder.
std::filesystem::path pictures_dir_from_user_dirs(std::string_view text, const std::string& home);

// The pictures folder as user-dirs.dirs (under $XDG_CONFIG_HOME or ~/.config) names it, else
// $HOME; empty when neither is known.
std::filesystem::path user_pictures_directory(const UserEnvironment& environment);

// --shot-dir as given, else <pictures>/retrace; empty when no folder can be found.
std::filesystem::path screenshot_directory(const std::optional<std::string>& shot_dir,
                                           const UserEnvironment& environment);

}  // namespace retrace
