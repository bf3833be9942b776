// Scene names as users type them: in any case, every front end alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace retrace {

// The scene table's spelling of a scene named in any case; empty for a name that is no scene.
std::optional<std::string_view> scene_named(std::string_view text);

// The scene names in their order, separated by ", ", for messages and help.
std::string scene_name_list();

}  // namespace retrace
