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

enum class Scene : uint8_t {
    kOpening,
    kTitle1,
    kTitle2,
    kTrail1,
    kWobble,
    kRotation,
    kTrail2,
    kFire,
    kCredits,
    kFinale,
};

struct SceneLength {
    Scene scene;
    std::string_view name;
    uint32_t frames;
};

// Each scene's waits, step by step as the sequence takes them.
inline constexpr std::array<SceneLength, 10> kScenes = {{
    {Scene::kOpening, "opening", hold_frames(kOpeningHoldSeconds) + kFadeFrames},
    {Scene::kTitle1, "title_1", hold_frames(kTitleHoldSeconds) + kWipeFrames},
    {Scene::kTitle2, "title_2", hold_frames(kTitleHoldSeconds) + kWipeFrames},
    {Scene::kTrail1, "trail_1", kTrailFrames},
    {Scene::kWobble, "wobble", kWobbleFrames + hold_frames(kWobbleHoldSeconds) + kFadeFrames},
    {Scene::kRotation, "rotation", kRotationFrames},
    {Scene::kTrail2, "trail_2", kTrailFrames},
    {Scene::kFire, "fire", kFireFrames + kFadeFrames},
    {Scene::kCredits, "credits", hold_frames(kCreditsHoldSeconds) + kFadeFrames},
    {Scene::kFinale, "finale", kFinaleScrollFrames + hold_frames(kFinaleHoldSeconds) + kFadeFrames},
}};

static_assert(
    [] {
        for (size_t i = 0; i < kScenes.size(); ++i) {
            if (kScenes[i].scene != static_cast<Scene>(i)) return false;
        }
        return true;
    }(),
    "the table lists the scenes in their order");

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

// The last frame of `scene` in a run without Escape; empty for a name that is no scene.
constexpr std::optional<uint32_t> last_frame_of(std::string_view scene) {
    uint32_t last = 0;
    for (const SceneLength& length : kScenes) {
        last += length.frames;
        if (length.name == scene) return last;
    }
    return std::nullopt;
}

// The scene frame `frame` falls in, in a run without Escape; the finale for any frame after it
// and the opening for frame 0, the screen before the program starts.
constexpr const SceneLength& scene_at(uint32_t frame) {
    uint32_t next = 1;
    for (const SceneLength& length : kScenes) {
        next += length.frames;
        if (frame < next) return length;
    }
    return kScenes.back();
}

// Frames of a whole run without Escape.
inline constexpr uint32_t kFramesOfWholeRun = [] {
    uint32_t total = 0;
    for (const SceneLength& scene : kScenes)
        total += scene.frames;
    return total;
}();

}  // namespace retrace
