// Tags of writes: four bits of scene, eight of step, read from the storage of the run.
#include "host/study/sequence_tag.hpp"

#include <algorithm>

#include "driver/scene_table.hpp"

namespace retrace {
namespace {

static_assert(kScenes.size() <= 16 && (kStampTagMask >> 8) == 0xF, "four bits name a scene");

// The demo of the recorded run in progress: the machine reads the tag at every write, a plain
// function away.
const DemoProgram* recorded = nullptr;

uint16_t tag_of_recorded() {
    const SequencePosition position = recorded->position();
    return static_cast<uint16_t>(static_cast<unsigned>(position.scene) << 8 |
                                 std::min<uint16_t>(position.step, 0xFF));
}

// The record stays for the host to read after the run; only the tag goes with the run.
struct Recorded {
    Recorded(VirtualPc& pc, const DemoProgram& demo) : pc_(pc) { record_writes_of(pc, &demo); }
    ~Recorded() {
        pc_.set_write_tag(nullptr);
        recorded = nullptr;
    }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;

    VirtualPc& pc_;
};

}  // namespace

void record_writes_of(VirtualPc& pc, const DemoProgram* demo) {
    recorded = demo;
    pc.record_writes(true, demo ? tag_of_recorded : nullptr);
}

ProgramEntry recording_writes(DemoProgram& demo) {
    return [&demo, run = demo.entry()](VirtualPc& pc) {
        const Recorded record(pc, demo);
        run(pc);
    };
}

SequencePosition position_of_tag(uint16_t tag) {
    const unsigned scene = std::min<unsigned>(tag >> 8, kScenes.size() - 1);
    return {static_cast<Scene>(scene), static_cast<uint16_t>(tag & 0xFF)};
}

}  // namespace retrace
