// Port 60h, the keyboard controller's data port: the scan code delivered last.
#pragma once

#include <cstdint>

namespace retrace {

class KeyboardPort {
  public:
    // A key event replaces the code; reading neither waits nor consumes it.
    void deliver(uint8_t scan_code) { last_code_ = scan_code; }
    uint8_t read() {
        ++reads_;
        return last_code_;
    }
    uint64_t reads() const { return reads_; }

  private:
    uint8_t last_code_ = 0;
    uint64_t reads_ = 0;
};

}  // namespace retrace
