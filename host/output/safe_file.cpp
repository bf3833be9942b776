// Exclusive temporaries, checked writes and rename or no-replace publish of output files.
#include "host/output/safe_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/core/host_error.hpp"
#include "host/output/interruption.hpp"

namespace retrace {
namespace {

constexpr int kNameTries = 100;
constexpr int kRandomLetters = 8;

// Temporaries are kept where a signal handler can find them without allocating or locking.
constexpr int kTemporarySlots = 16;
constexpr size_t kSlotPathBytes = 4096;
struct TemporarySlot {
    volatile std::sig_atomic_t used = 0;
    char path[kSlotPathBytes] = {};
};
TemporarySlot temporary_slots[kTemporarySlots];

std::string fixed_temporary_name;

void remember_temporary(const std::string& path) {
    if (path.size() >= kSlotPathBytes) return;
    for (TemporarySlot& slot : temporary_slots) {
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return;
    }
}

void forget_temporary(const std::string& path) {
    for (TemporarySlot& slot : temporary_slots) {
        if (slot.used && path == slot.path) slot.used = 0;
    }
}

std::string random_letters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint8_t noise[kRandomLetters] = {};
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
        // No entropy to be had: the exclusive create still refuses a name already there.
        const unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u;
        for (int i = 0; i < kRandomLetters; ++i)
            noise[i] = static_cast<uint8_t>(mix >> (i * 3));
    }
    std::string letters;
    for (const uint8_t n : noise)
        letters += kLetters[n % (sizeof kLetters - 1)];
    return letters;
}

// Devices such as /dev/stdout may name a regular file the shell opened; they are written
// where they point, never replaced.
bool is_device_name(const std::string& path) {
    return path.starts_with("/dev/") || path.starts_with("/proc/self/fd/");
}

std::string folder_of(const std::string& path) {
    const std::filesystem::path file(path);
    return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

}  // namespace

void use_fixed_temporary_name_for_testing(const std::string& name) {
    fixed_temporary_name = name;
}

void remove_open_temporaries() {
    for (TemporarySlot& slot : temporary_slots) {
        if (slot.used) unlink(slot.path);
    }
}

SafeFile::SafeFile(std::string path) : path_(std::move(path)) {
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) fail(path_, EISDIR);
        if (!S_ISREG(info.st_mode) || is_device_name(path_)) {
            fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) fail(path_, errno);
            return;
        }
    }
    const std::string folder = folder_of(path_);
    std::string stem(1, '.');
    stem.append(std::filesystem::path(path_).filename().string()).append(".partial-");
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string name = fixed_temporary_name.empty()
                                     ? stem + random_letters()
                                     : std::exchange(fixed_temporary_name, std::string());
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        // Created and listed as one step: a signal in between would leave the file behind.
        const HoldEndingSignals held;
        // O_EXCL: a file or link already under that name is refused, never followed.
        fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            remember_temporary(temporary_);
            return;
        }
        if (errno != EEXIST || name.find(stem) != 0) fail(path_, errno);
    }
    fail(path_, EEXIST);
}

SafeFile::~SafeFile() {
    abandon();
}

void SafeFile::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    buffered_ = 0;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        forget_temporary(temporary_);
        temporary_.clear();
    }
}

void SafeFile::fail(const std::string& name, int error) {
    abandon();
    throw HostError{"cannot write '" + name + "': " + std::strerror(error)};
}

void SafeFile::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) fail(path_, EBADF);
    if (buffered_ + bytes.size() > sizeof buffer_) flush();
    if (bytes.size() >= sizeof buffer_) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                fail(path_, errno);
            }
            bytes = bytes.subspan(static_cast<size_t>(written));
        }
        return;
    }
    std::memcpy(buffer_ + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

void SafeFile::write(std::string_view text) {
    write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void SafeFile::flush() {
    if (fd_ < 0) fail(path_, EBADF);
    size_t done = 0;
    while (done < buffered_) {
        const ssize_t written = ::write(fd_, buffer_ + done, buffered_ - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(path_, errno);
        }
        done += static_cast<size_t>(written);
    }
    buffered_ = 0;
}

void SafeFile::close_checked() {
    if (fd_ < 0) return;
    flush();
    const int result = close(fd_);
    fd_ = -1;
    // The descriptor is gone either way; a failed close may be a failed delayed write.
    if (result != 0 && errno != EINTR) fail(path_, errno);
}

void SafeFile::commit() {
    if (fd_ < 0 && temporary_.empty()) fail(path_, EBADF);
    close_checked();
    if (direct()) return;
    if (rename(temporary_.c_str(), path_.c_str()) != 0) fail(path_, errno);
    forget_temporary(temporary_);
    temporary_.clear();
}

bool SafeFile::publish_as_new(const std::string& path) {
    if (direct()) fail(path, EINVAL);
    close_checked();
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return false;
        // Filesystems without the flag: a hard link is just as exclusive.
        if (errno != EINVAL && errno != ENOSYS) fail(path, errno);
        if (link(temporary_.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST) return false;
            fail(path, errno);
        }
        unlink(temporary_.c_str());
    }
    forget_temporary(temporary_);
    temporary_.clear();
    path_ = path;
    return true;
}

}  // namespace retrace
