// --from and --to: the frames a clip takes, the one rule every output and the run's end follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace retrace {

struct ClipRange {
    uint32_t first = 0;  // 0: from the screen before the program starts
    uint32_t last = 0;   // 0: until the program ends

    bool limited() const { return first != 0 || last != 0; }
    bool contains(uint32_t frame) const { return frame >= first && (last == 0 || frame <= last); }
    // Frames of the clip that a whole run without Escape gives, frame 0 not counted.
    uint32_t frames_of_whole_run() const;
};

// A clip's end given as a frame number (1 to the last frame of a whole run) or a scene name,
// which stands for the scene's first frame, or its last when `last` is true. Empty when it is
// neither.
std::optional<uint32_t> parse_clip_frame(std::string_view text, bool last);

}  // namespace retrace
