// Writing the delivered key timeline through the safe output file.
#include "host/output/keys_out_file.hpp"

#include "host/core/key_text.hpp"

namespace retrace {

void KeysOutFile::write(const KeySchedule& timeline) {
    file_.write(key_lines(timeline));
    file_.finish();
}

}  // namespace retrace
