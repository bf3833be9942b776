// One output file written safely: a private temporary beside it, renamed into place when whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace retrace {

struct TemporaryEntry;

// A whole file waiting in its temporary to be put in place; removed if it never is.
class FinishedFile {
  public:
    FinishedFile() = default;
    FinishedFile(FinishedFile&& other) noexcept;
    FinishedFile& operator=(FinishedFile&& other) noexcept;
    ~FinishedFile() { abandon(); }

    // Renames the temporary over the path, replacing what was there. Throws HostError.
    void commit();
    void abandon();
    const std::string& path() const { return path_; }

  private:
    friend class SafeFile;
    std::string path_;
    std::string temporary_;
    TemporaryEntry* entry_ = nullptr;
};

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
    // The descriptor the bytes go to, for a child that writes the file itself: the temporary
    // lets its owner read and write it whatever the umask, so a child may reopen it. Bytes
    // written through it bypass the buffer: call flush() first if write() was used.
    int descriptor() const { return fd_; }
    void flush();

    // Writes out and closes the file, with the mode the umask gives, keeping it in its
    // temporary: every output of a run is finished before any is put in place. Throws HostError.
    void finish();
    // Finishes the file and hands its temporary over, to be committed later.
    FinishedFile take_finished();
    // Finishes and renames over `path`, replacing what was there. Throws HostError.
    void commit();
    // Closes and links the file in as `path` only if that name is free. False when it is
    // taken; the file stays ready for another name. Throws HostError on any other failure.
    bool publish_as_new(const std::string& path);
    // Drops the file: the temporary is removed, a device left as it is.
    void abandon();

    const std::string& path() const { return path_; }
    const std::string& temporary_path() const { return temporary_.temporary_; }
    // True when the output is an existing non-regular file written in place.
    bool direct() const { return temporary_.temporary_.empty(); }

  private:
    [[noreturn]] void fail(const std::string& name, int error);
    void create_temporary();

    std::string path_;
    FinishedFile temporary_;
    int fd_ = -1;
    bool finished_ = false;
    size_t buffered_ = 0;
    uint8_t buffer_[1 << 16];
};

// Tests make the next temporary take exactly this name (one try, no retry); empty undoes it.
void use_fixed_temporary_name_for_testing(const std::string& name);

}  // namespace retrace
