// The demo's scenes in order and the frames each takes in a run without Escape.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "effects/fire.hpp"
#include "effects/rotation.hpp"
#include "effects/sprite_trail.hpp"
#include "effects/text_finale.hpp"
#include "effects/wobble.hpp"
#include "primitives/palette.hpp"
#include "primitives/pictures.hpp"

namespace retrace {

// The holds the sequence passes, in seconds.
inline constexpr uint16_t kOpeningHoldSeconds = 4;
inline constexpr uint16_t kTitleHoldSeconds = 2;
inline constexpr uint16_t kWobbleHoldSeconds = 1;
inline constexpr uint16_t kCreditsHoldSeconds = 8;
inline constexpr uint16_t kFinaleHoldSeconds = 6;

struct SceneLength {
    std::string_view name;
    uint32_t frames;
};

// Each scene's waits, step by step as the sequence takes them.
inline constexpr std::array<SceneLength, 10> kScenes = {{
    {"opening", hold_frames(kOpeningHoldSeconds) + kFadeFrames},
    {"title_1", hold_frames(kTitleHoldSeconds) + kWipeFrames},
    {"title_2", hold_frames(kTitleHoldSeconds) + kWipeFrames},
    {"trail_1", kTrailFrames},
    {"wobble", kWobbleFrames + hold_frames(kWobbleHoldSeconds) + kFadeFrames},
    {"rotation", kRotationFrames},
    {"trail_2", kTrailFrames},
    {"fire", kFireFrames + kFadeFrames},
    {"credits", hold_frames(kCreditsHoldSeconds) + kFadeFrames},
    {"finale", kFinaleScrollFrames + hold_frames(kFinaleHoldSeconds) + kFadeFrames},
}};

// Frame k is the k-th wait, so the opening begins on frame 1 and each scene on the frame
// after the last of the one before. Empty for a name that is no scene.
constexpr std::optional<uint32_t> first_frame_of(std::string_view scene) {
    uint32_t first = 1;
    for (const SceneLength& length : kScenes) {
        if (length.name == scene) return first;
        first += length.frames;
    }
    return std::nullopt;
}

// A scene's place in kScenes; a name that is no scene does not compile where a constant is
// needed.
consteval uint8_t scene_number(std::string_view scene) {
    for (uint8_t number = 0; number < kScenes.size(); ++number)
        if (kScenes[number].name == scene) return number;
    throw "no such scene";
}

// Frames of a whole run without Escape.
inline constexpr uint32_t kFramesOfWholeRun = [] {
    uint32_t total = 0;
    for (const SceneLength& scene : kScenes)
        total += scene.frames;
    return total;
}();

}  // namespace retrace
