// Reading user-dirs.dirs as the desktop's own tools do, without running a shell.
#include "host/shots/screenshot_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace retrace {
namespace {

// Works out the folder for screenshots from the option, the environment and the text of
// user-dirs.dirs. An explicit folder wins; otherwise the file is read line by line, and the home
// folder stands in when it names nothing usable. An empty path means "not found" at each stage,
// and it is passed up to the caller rather than thrown.
std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Moves `text` past the prefix only on a match; otherwise it is left as it was. Text shorter than
// the prefix simply fails to match.
bool take(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// One line such as XDG_PICTURES_DIR="$HOME/Pictures"; empty when it is not one.
std::filesystem::path parse_line(std::string_view line, const std::string& home) {
    line = skip_blanks(line);
    if (!take(line, "XDG_PICTURES_DIR")) return {};
    line = skip_blanks(line);
    if (!take(line, "=")) return {};
    line = skip_blanks(line);
    if (!take(line, "\"")) return {};
    // The last quote on the line closes the value, so an escaped quote inside does not cut it
    // short.
    const size_t closing = line.rfind('"');
    if (closing == std::string_view::npos) return {};
    line = line.substr(0, closing);
    const bool relative = take(line, "$HOME");
    // After $HOME only the end or a slash may follow: "$HOME/Pics" passes, "$HOMEwork" does not.
    // Without $HOME the value must start with a slash.
    if (relative ? home.empty() || (!line.empty() && line.front() != '/')
                 : line.empty() || line.front() != '/') {
        return {};
    }
    std::string folder = relative ? home : std::string();
    for (size_t i = 0; i < line.size(); ++i) {
        // A backslash is dropped and the character after it kept as it is, so \$ becomes $. One at
        // the very end has nothing to escape and stays.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        folder += line[i];
    }
    // Stopping at one character keeps the root folder "/" from becoming an empty path, which would
    // read as not found.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

UserEnvironment user_environment() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return {home ? home : "", config ? config : ""};
}

std::filesystem::path pictures_dir_from_user_dirs(std::string_view text, const std::string& home) {
    std::filesystem::path found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::filesystem::path folder = parse_line(text.substr(0, end), home);
        // A later valid line overrides an earlier one, but an invalid line leaves the earlier
        // result alone.
        if (!folder.empty()) found = std::move(folder);
        // The last line may lack a line break; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return found;
}

std::filesystem::path user_pictures_directory(const UserEnvironment& environment) {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    std::filesystem::path config = environment.xdg_config_home;
    // An unset variable is an empty path, which is not absolute either, so it also falls back to
    // .config.
    if (!config.is_absolute()) {
        if (environment.home.empty()) return {};
        config = std::filesystem::path(environment.home) / ".config";
    }
    std::ifstream file(config / "user-dirs.dirs");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        std::filesystem::path pictures = pictures_dir_from_user_dirs(text.str(), environment.home);
        if (!pictures.empty()) return pictures;
    }
    return environment.home;
}

std::filesystem::path screenshot_directory(const std::optional<std::string>& shot_dir,
                                           const UserEnvironment& environment) {
    if (shot_dir) return *shot_dir;
    const std::filesystem::path pictures = user_pictures_directory(environment);
    // Appending to an empty path would give the relative folder "retrace" in the working
    // directory, so empty stays empty and make_screenshot_folder can report it.
    return pictures.empty() ? pictures : pictures / "retrace";
}

}  // namespace retrace
