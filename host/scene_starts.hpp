// The frames each scene takes in a run without Escape, and so the frame it begins on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace retrace {

struct SceneLength {
    std::string_view name;
    uint32_t frames;
};

inline constexpr std::array<SceneLength, 10> kSceneLengths = {{
    {"opening", 303},
    {"title_1", 319},
    {"title_2", 319},
    {"trail_1", 450},
    {"wobble", 635},
    {"rotation", 765},
    {"trail_2", 450},
    {"fire", 304},
    {"credits", 543},
    {"finale", 470},
}};

// Frame k is the k-th wait, so the opening begins on frame 1 and each scene on the frame
// after the last of the one before. Empty for a name that is no scene.
constexpr std::optional<uint32_t> first_frame_of(std::string_view scene) {
    uint32_t first = 1;
    for (const SceneLength& length : kSceneLengths) {
        if (length.name == scene) return first;
        first += length.frames;
    }
    return std::nullopt;
}

}  // namespace retrace
