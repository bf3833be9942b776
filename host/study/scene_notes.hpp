// What each scene does, in a few lines: the note study mode's N shows for the scene on screen.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "driver/scene_table.hpp"

namespace retrace {

inline constexpr size_t kMostNoteLines = 6;

struct SceneNote {
    Scene scene;
    std::array<std::string_view, kMostNoteLines> lines;  // unused lines are empty

    constexpr size_t count() const {
        size_t used = 0;
        while (used < lines.size() && !lines[used].empty())
            ++used;
        return used;
    }
};

// The lines of `scene`'s note.
std::span<const std::string_view> scene_note(Scene scene);

}  // namespace retrace
