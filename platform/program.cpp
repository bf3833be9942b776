// The one place where a program's terminate call comes back to the host.
#include "platform/program.hpp"

namespace retrace {

int run_program(VirtualPc& pc, const ProgramEntry& entry) {
    try {
        entry(pc);
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

}  // namespace retrace
