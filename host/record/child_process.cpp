// posix_spawn with a pipe on stdin; SIGPIPE is ignored so a reader that quits shows as EPIPE.
#include "host/record/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/core/host_error.hpp"
#include "host/output/interruption.hpp"
#include "host/output/system_reason.hpp"

extern char** environ;

namespace retrace {
namespace {

// Big enough that a frame crosses in a few wake-ups instead of dozens.
constexpr int kPipeBytes = 1 << 20;
constexpr off_t kErrorTailBytes = 16384;

// In memory: no folder such as TMPDIR has to exist or be writable.
int unnamed_memory_file(const char* name) {
    return memfd_create(name, MFD_CLOEXEC);
}

std::string read_from(int fd, off_t offset) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = pread(fd, buffer, sizeof buffer, offset)) > 0; offset += got)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

std::string describe_status(int status) {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0) return "";
        return "exited with code " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended abnormally";
}

// "cannot start ffmpeg: ...", the limit named when one was reached.
[[noreturn]] void refuse_start(const std::string& program, int error) {
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string reason =
        error == EAGAIN ? std::string("process limit reached") : system_reason(error);
    throw HostError{"cannot start " + name + ": " + reason};
}

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    const std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // An empty entry means the current folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (is_executable_file(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

ChildProcess::~ChildProcess() {
    if (running()) finish();
    if (output_file_ >= 0) close(output_file_);
    if (error_file_ >= 0) close(error_file_);
}

void ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                         int file) {
    if (output_file_ >= 0) close(output_file_);
    if (error_file_ >= 0) close(error_file_);
    std::signal(SIGPIPE, SIG_IGN);
    // A parent that ignored SIGCHLD would have the child reaped unseen, its status lost.
    std::signal(SIGCHLD, SIG_DFL);
    output_file_ = unnamed_memory_file("child-stdout");
    error_file_ = unnamed_memory_file("child-stderr");
    int ends[2];
    if (output_file_ < 0 || error_file_ < 0 || pipe2(ends, O_CLOEXEC) != 0) {
        refuse_start(program, errno);
    }
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
    const int pipe_bytes = fcntl(ends[1], F_GETPIPE_SZ);
    // Above 3, so that the dup2 onto 3 always clears close-on-exec. No number above 3 within
    // the limit of open files (EINVAL) is the same failure as none free.
    const int handed = file >= 0 ? fcntl(file, F_DUPFD_CLOEXEC, 4) : -1;
    if (file >= 0 && handed < 0) {
        const int error = errno == EINVAL ? EMFILE : errno;
        close(ends[0]);
        close(ends[1]);
        refuse_start(program, error);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_file_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error_file_, STDERR_FILENO);
    if (handed >= 0) posix_spawn_file_actions_adddup2(&actions, handed, 3);
    // The child gets SIGPIPE back at its default, whatever we ignore, and no blocked signal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Its own process group: Ctrl-C at the terminal reaches us alone, and we end it cleanly.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // A signal between the start and the watch would leave the child running on its own.
    int failure = 0;
    {
        const HoldEndingSignals hold;
        failure = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (failure == 0) watch_child(pid_);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ends[0]);
    if (handed >= 0) close(handed);
    if (failure != 0) {
        close(ends[1]);
        pid_ = -1;
        refuse_start(program, failure);
    }
    input_ = ends[1];
    // Unknown, it is taken as the size asked for: a pipe holds no more than that or the default.
    pipe_bytes_ = static_cast<size_t>(pipe_bytes > 0 ? pipe_bytes : kPipeBytes);
}

namespace {

// Passes all of `bytes` by `pass` (a write or a splice), which may take part of them.
template <typename Pass>
bool pass_all(std::span<const uint8_t> bytes, std::string& error, Pass pass) {
    while (!bytes.empty()) {
        const ssize_t passed = pass(bytes);
        if (passed < 0) {
            if (errno == EINTR) continue;
            error = errno == EPIPE ? "it stopped reading" : std::strerror(errno);
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(passed));
    }
    return true;
}

}  // namespace

bool ChildProcess::write_all(std::span<const uint8_t> bytes, std::string& error) {
    return pass_all(bytes, error, [this](std::span<const uint8_t> rest) {
        return write(input_, rest.data(), rest.size());
    });
}

bool ChildProcess::lend_all(std::span<const uint8_t> bytes, std::string& error) {
    return pass_all(bytes, error, [this](std::span<const uint8_t> rest) {
        iovec range{const_cast<uint8_t*>(rest.data()), rest.size()};
        return vmsplice(input_, &range, 1, 0);
    });
}

std::string ChildProcess::finish() {
    if (!running()) return "";
    if (input_ >= 0) close(input_);
    input_ = -1;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    const int wait_error = errno;
    forget_child(pid_);
    pid_ = -1;
    if (waited < 0)
        return "could not be waited for (" + std::string(std::strerror(wait_error)) + ")";
    return describe_status(status);
}

std::string ChildProcess::output() const {
    return read_from(output_file_, 0);
}

std::vector<std::string> ChildProcess::last_error_lines(size_t count) const {
    struct stat info {};
    fstat(error_file_, &info);
    // Its last words are all we show; a chatty child is not read from the start.
    const std::string text =
        read_from(error_file_, info.st_size > kErrorTailBytes ? info.st_size - kErrorTailBytes : 0);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<ptrdiff_t>(count));
    return lines;
}

}  // namespace retrace
