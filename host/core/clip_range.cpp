// Frame numbers and scene names as the ends of a clip.
#include "host/core/clip_range.hpp"

#include <algorithm>
#include <charconv>

#include "driver/scene_table.hpp"
#include "host/core/scene_names.hpp"

namespace retrace {

// Both ends count, so a clip of 10..12 gives 12 - 10 + 1 = 3.
uint32_t ClipRange::frames_of_whole_run() const {
    const uint32_t end = last == 0 ? kFramesOfWholeRun : last;
    // A `first` of 0 is raised to 1, so 0 and 1 give the same count.
    const uint32_t start = std::max<uint32_t>(first, 1);
    // Tested before subtracting, as the unsigned difference would wrap when the end lies before
    // the start.
    return end >= start ? end - start + 1 : 0;
}

std::optional<uint32_t> parse_clip_frame(std::string_view text, bool last) {
    uint32_t frame = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
    // Only text that is a number to its last character is a frame; "12a" goes on to the scene
    // names.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
        if (frame < 1 || frame > kFramesOfWholeRun) return std::nullopt;
        return frame;
    }
    const std::optional<std::string_view> scene = scene_named(text);
    if (!scene) return std::nullopt;
    return last ? last_frame_of(*scene) : first_frame_of(*scene);
}

}  // namespace retrace
