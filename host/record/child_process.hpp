// A helper program started from an argument vector, fed through a pipe, its output kept aside.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace retrace {

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still running is told its input ended and waited for.
    ~ChildProcess();

    // Starts `program` (a path) with `arguments` as its argv, no shell involved: stdin is a
    // pipe from us, stdout and stderr go into unnamed memory files, and `file` (when not -1)
    // is its descriptor 3. Throws HostError when it cannot start.
    void start(const std::string& program, const std::vector<std::string>& arguments,
               int file = -1);
    bool running() const { return pid_ > 0; }

    // Writes all of `bytes` to its stdin. False when it stopped reading or the write failed;
    // `error` then says why.
    bool write_all(std::span<const uint8_t> bytes, std::string& error);
    // The same without a copy: the pipe refers to our pages until the child reads them, so
    // `bytes` must stay unchanged until pipe_bytes() more bytes have been handed after them.
    bool lend_all(std::span<const uint8_t> bytes, std::string& error);
    // How much the pipe to its stdin holds.
    size_t pipe_bytes() const { return pipe_bytes_; }

    // Ends its input and waits for it. The text is empty when it exited with code 0, otherwise
    // it says how it ended, or that its end could not be known.
    std::string finish();

    // What it wrote on stdout.
    std::string output() const;
    // The last `count` non-empty lines it wrote on stderr, oldest first.
    std::vector<std::string> last_error_lines(size_t count) const;

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    size_t pipe_bytes_ = 0;
    int output_file_ = -1;
    int error_file_ = -1;
};

// The executable `name` in the folders of PATH; empty when there is none.
std::string find_on_path(const std::string& name);

}  // namespace retrace
