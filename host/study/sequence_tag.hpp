// The demo run with the record of video memory writes on, each write tagged with its step.
#pragma once

#include <cstdint>

#include "host/study/demo_program.hpp"
#include "platform/program.hpp"

namespace retrace {

// The demo on storage `demo` holds, on a machine that records every write to video memory with
// the frame that first shows it and the scene and step that made it. Bytes written before it
// starts read frame 0. One such run at a time.
ProgramEntry recording_writes(DemoProgram& demo);

// From now on `pc` records every write as recording_writes does, tagged from `demo` (untagged
// without one); for a front end that turns the record on as a run of its own starts.
void record_writes_of(VirtualPc& pc, const DemoProgram* demo);

// The scene and step a stamp's tag names.
SequencePosition position_of_tag(uint16_t tag);

}  // namespace retrace
