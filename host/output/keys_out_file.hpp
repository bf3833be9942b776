// --keys-out: the key timeline of a window run, put in place only when the run is over.
#pragma once

#include <string>
#include <utility>

#include "host/core/host_run.hpp"
#include "host/output/safe_file.hpp"

namespace retrace {

// The temporary is made at once, so a bad path fails before a frame runs; a file already at
// the path stays as it was unless the whole run ends and its timeline is written.
class KeysOutFile : public KeysOutput {
  public:
    // Throws HostError.
    explicit KeysOutFile(std::string path) : file_(std::move(path)) {}
    // The timeline as FRAME:CODE lines, finished in the temporary. Throws HostError.
    void write(const KeySchedule& timeline) override;
    // Renamed over the path. Throws HostError.
    void commit() override { file_.commit(); }

  private:
    SafeFile file_;
};

}  // namespace retrace
