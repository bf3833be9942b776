// What study mode and --inspect tell of a frame: where the run stands, a pixel's origin, a diff.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/study/demo_program.hpp"
#include "platform/dac.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {

struct FrameFacts {
    uint32_t frame = 0;
    SequencePosition position;
    uint32_t scene_frame = 0;  // counted from 1 at the scene's first frame
    const char* mode = "";
    uint64_t polls = 0;
    unsigned dac_changed = 0;  // entries that differ from the frame before
};

// Where a pixel's colour came from. In text modes the byte is the later of its cell's two.
struct PixelOrigin {
    int x = 0;
    int y = 0;
    uint8_t index = 0;
    uint8_t rgb6[3] = {};
    uint32_t written_at = 0;  // the first frame that showed its byte; 0: before the program
    SequencePosition written_by;
};

// Frame 1 has no frame before it: `previous` is its own DAC then.
unsigned count_changed_entries(const DacEntries& dac, const DacEntries& previous);

// Of the picture `frame` that `pc` scans out now; (x, y) must lie in it. The record of writes
// must be on, as recording_writes keeps it.
PixelOrigin pixel_origin(const VirtualPc& pc, const IndexedFrame& frame, int x, int y);

// Pixels whose index differs; pictures of other sizes differ everywhere.
uint32_t count_differing_pixels(const IndexedFrame& a, const IndexedFrame& b);

// One line of key=value facts, without its line break.
std::string facts_text(const FrameFacts& facts);
std::string origin_text(const PixelOrigin& origin);
// differ=N, then the DAC entries that differ from `against`: dac_differ=K entries=I:OLD>NEW,...
std::string difference_text(uint32_t differing, const DacEntries& against, const DacEntries& dac);

}  // namespace retrace
