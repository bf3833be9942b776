// Exclusive temporaries, checked writes and rename or no-replace publish of output files.
#include "host/output/safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/core/host_error.hpp"
#include "host/core/shown_value.hpp"
#include "host/output/interruption.hpp"
#include "host/output/system_reason.hpp"
#include "host/output/temporary_list.hpp"

namespace retrace {
namespace {

#ifndef RENAME_NOREPLACE
// The C library of the Node build has no renameat2: publish_as_new falls back to a hard link.
constexpr unsigned RENAME_NOREPLACE = 1;
int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
#endif

constexpr int kNameTries = 100;
constexpr int kRandomLetters = 8;
// The temporary of a name too long to carry: fixed length, so every legal name has one.
constexpr char kShortStem[] = ".retrace-partial-";

std::string fixed_temporary_name;

// Read once, before any thread could change it: what a file made by the program is given.
const mode_t kFileMode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}();

std::string random_letters() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint8_t noise[kRandomLetters] = {};
    if (getentropy(noise, sizeof noise) != 0) {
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

// ".NAME.partial-XXXXXXXX" tells the user whose it is; a name too long for that gets the fixed
// ".retrace-partial-XXXXXXXX", as long as the longest name the system allows, or shorter.
std::string temporary_stem(const std::string& name) {
    std::string stem = "." + name + ".partial-";
    if (stem.size() + kRandomLetters > NAME_MAX) stem = kShortStem;
    return stem;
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

[[noreturn]] void refuse_write(const std::string& name, int error) {
    throw HostError{"cannot write " + shown_value(name) + ": " + system_reason(error)};
}

}  // namespace

void use_fixed_temporary_name_for_testing(const std::string& name) {
    fixed_temporary_name = name;
}

FinishedFile::FinishedFile(FinishedFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      entry_(std::exchange(other.entry_, nullptr)) {}

FinishedFile& FinishedFile::operator=(FinishedFile&& other) noexcept {
    if (this != &other) {
        abandon();
        path_ = std::move(other.path_);
        temporary_ = std::exchange(other.temporary_, std::string());
        entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
}

void FinishedFile::commit() {
    if (temporary_.empty()) return;
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        abandon();
        refuse_write(path_, error);
    }
    forget_temporary(std::exchange(entry_, nullptr));
    temporary_.clear();
}

void FinishedFile::abandon() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    forget_temporary(std::exchange(entry_, nullptr));
    temporary_.clear();
}

SafeFile::SafeFile(std::string path) : path_(std::move(path)) {
    temporary_.path_ = path_;
    struct stat info {};
    if (stat(path_.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) fail(path_, EISDIR);
        if (!S_ISREG(info.st_mode) || is_device_name(path_)) {
            fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0) fail(path_, errno);
            return;
        }
    }
    create_temporary();
}

void SafeFile::create_temporary() {
    const std::string folder = folder_of(path_);
    const std::string stem = temporary_stem(std::filesystem::path(path_).filename().string());
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const bool fixed = !fixed_temporary_name.empty();
        const std::string name =
            fixed ? std::exchange(fixed_temporary_name, std::string()) : stem + random_letters();
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        // Created and listed as one step: a signal in between would leave the file behind.
        const HoldEndingSignals held;
        // O_EXCL: a file or link already under that name is refused, never followed.
        fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ >= 0) {
            temporary_.temporary_ = candidate;
            temporary_.entry_ = remember_temporary(candidate);
            // A child reopens it through /dev/fd, which a umask such as 0277 would refuse.
            if (fchmod(fd_, 0600) != 0) fail(path_, errno);
            return;
        }
        // The folder is what refused, and what the user has to change.
        if (errno != EEXIST)
            throw HostError{"cannot create files in " + shown_value(folder) + ": " +
                            system_reason(errno)};
        if (fixed) fail(path_, errno);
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
    temporary_.abandon();
}

void SafeFile::fail(const std::string& name, int error) {
    abandon();
    refuse_write(name, error);
}

void SafeFile::write(std::span<const uint8_t> bytes) {
    if (fd_ < 0) fail(path_, EBADF);
    // An empty span may carry no pointer at all, which memcpy must not be given.
    if (bytes.empty()) return;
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

void SafeFile::finish() {
    if (finished_) return;
    if (fd_ < 0) fail(path_, EBADF);
    flush();
    if (!direct() && fchmod(fd_, kFileMode) != 0) fail(path_, errno);
    const int result = close(fd_);
    fd_ = -1;
    // The descriptor is gone either way; a failed close may be a failed delayed write.
    if (result != 0 && errno != EINTR) fail(path_, errno);
    finished_ = true;
}

FinishedFile SafeFile::take_finished() {
    finish();
    FinishedFile finished = std::move(temporary_);
    temporary_.path_ = path_;
    return finished;
}

void SafeFile::commit() {
    finish();
    temporary_.commit();
}

bool SafeFile::publish_as_new(const std::string& path) {
    if (direct()) fail(path, EINVAL);
    finish();
    const std::string& temporary = temporary_.temporary_;
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return false;
        // Filesystems without the flag: a hard link is just as exclusive.
        if (errno != EINVAL && errno != ENOSYS) fail(path, errno);
        if (link(temporary.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST) return false;
            fail(path, errno);
        }
        unlink(temporary.c_str());
    }
    forget_temporary(std::exchange(temporary_.entry_, nullptr));
    temporary_.temporary_.clear();
    path_ = path;
    temporary_.path_ = path;
    return true;
}

}  // namespace retrace
