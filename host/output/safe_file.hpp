// One output file written safely: a private temporary beside it, renamed into place when whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace retrace {

// A file the program writes. A new or regular output goes to a fresh, exclusively created
// temporary in the same folder, so nothing of the user's is touched and no planted link is
// followed until the whole file is there; an existing device, FIFO or terminal is written
// directly. Every write and the close are checked; failures throw HostError with the path and
// the system's reason. A file neither committed nor published is removed on destruction.
class SafeFile {
  public:
    // Creates the temporary (or opens the device) for `path`. Throws HostError.
    explicit SafeFile(std::string path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    void write(std::span<const uint8_t> bytes);
    void write(std::string_view text);
    // The descriptor the bytes go to, for a child that writes the file itself. Bytes written
    // through it bypass the buffer: call flush() first if write() was used.
    int descriptor() const { return fd_; }
    void flush();

    // Closes and renames over `path`, replacing what was there. Throws HostError.
    void commit();
    // Closes and links the file in as `path` only if that name is free. False when it is
    // taken; the file stays ready for another name. Throws HostError on any other failure.
    bool publish_as_new(const std::string& path);
    // Drops the file: the temporary is removed, a device left as it is.
    void abandon();

    const std::string& path() const { return path_; }
    const std::string& temporary_path() const { return temporary_; }
    // True when the output is an existing non-regular file written in place.
    bool direct() const { return temporary_.empty(); }

  private:
    [[noreturn]] void fail(const std::string& name, int error);
    void close_checked();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    size_t buffered_ = 0;
    uint8_t buffer_[1 << 16];
};

// Removes every temporary still open. Safe to call from a signal handler.
void remove_open_temporaries();

// Tests make the next temporary take exactly this name (one try, no retry); empty undoes it.
void use_fixed_temporary_name_for_testing(const std::string& name);

}  // namespace retrace
