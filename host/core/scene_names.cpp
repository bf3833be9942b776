// Looking scene names up in the scene table, whatever their case.
#include "host/core/scene_names.hpp"

#include <algorithm>
#include <cctype>

#include "driver/scene_table.hpp"

namespace retrace {

// Both functions walk kScenes in table order, so the lookup and the printed list follow the same
// table.
std::optional<std::string_view> scene_named(std::string_view text) {
    const auto same = [](char typed, char table) {
        // Only the typed letter is lowered, so a capital in the table would match nothing.
        return std::tolower(static_cast<unsigned char>(typed)) == static_cast<unsigned char>(table);
    };
    for (const SceneLength& scene : kScenes) {
        // The four-iterator std::equal also compares lengths, so a mere prefix fails.
        if (std::equal(text.begin(), text.end(), scene.name.begin(), scene.name.end(), same))
            return scene.name;
    }
    return std::nullopt;
}

std::string scene_name_list() {
    std::string names;
    for (const SceneLength& scene : kScenes) {
        if (!names.empty()) names += ", ";
        names += scene.name;
    }
    return names;
}

}  // namespace retrace
