// Times a whole process against one that only copies the same bytes, and takes its peak memory.
//
// process_probe BYTES RUNS RETRACE: first one `RETRACE --headless` alone, whose ru_maxrss
// (getrusage of the children) is the peak memory; then RUNS rounds of `--headless` against this
// probe re-run as `--floor BYTES`, a process that does nothing but memcpy BYTES in screen-sized
// blocks, and of `--version` against `--floor 0`, a C++ program that only starts and ends.
// Prints medians, and as ratios the median of each round's pair, taken moments apart so that
// both sides see the same load on a shared machine. Deliberately tiny (libstdc++ only): the
// kernel folds a parent's resident pages into a child's ru_maxrss.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTimeLimit = 3.0;
constexpr double kStartLimit = 1.5;
constexpr double kMemoryLimitMiB = 6.0;
constexpr size_t kBlock = 64000;

int copy_floor(unsigned long long bytes) {
    static unsigned char source[kBlock];
    static unsigned char target[0x10000];
    for (size_t i = 0; i < kBlock; ++i)
        source[i] = static_cast<unsigned char>(i * 7 + i / 320);
    while (bytes > 0) {
        const size_t chunk = static_cast<size_t>(std::min<unsigned long long>(bytes, kBlock));
        std::memcpy(target, source, chunk);
        asm volatile("" : : "r"(target) : "memory");
        bytes -= chunk;
    }
    return target[kBlock / 2] == 0xFF ? 1 : 0;
}

// Runs `argv` with stdout on /dev/null; returns its wall time in seconds, exits on failure.
double run_once(const std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "process_probe: cannot start %s: %s\n", argv[0], std::strerror(error));
        std::exit(1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "process_probe: %s failed\n", argv[0]);
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return copy_floor(std::strtoull(argv[2], nullptr, 10));
    if (argc != 4) {
        std::fprintf(stderr, "usage: process_probe BYTES RUNS RETRACE\n");
        return 2;
    }
    std::string bytes = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    std::string headless_flag = "--headless";
    std::string version_flag = "--version";
    std::string no_bytes = "0";
    const std::vector<char*> program = {argv[3], headless_flag.data(), nullptr};
    const std::vector<char*> version = {argv[3], version_flag.data(), nullptr};
    std::vector<char> self_path(4096);
    const ssize_t length = readlink("/proc/self/exe", self_path.data(), self_path.size() - 1);
    if (length <= 0) {
        std::perror("process_probe: /proc/self/exe");
        return 1;
    }
    std::string floor_flag = "--floor";
    const std::vector<char*> floor = {self_path.data(), floor_flag.data(), bytes.data(), nullptr};
    const std::vector<char*> bare = {self_path.data(), floor_flag.data(), no_bytes.data(), nullptr};

    run_once(program);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;

    std::vector<double> program_times, floor_times, version_times, bare_times;
    std::vector<double> program_ratios, version_ratios;
    for (int i = 0; i < runs; ++i) {
        program_times.push_back(run_once(program));
        floor_times.push_back(run_once(floor));
        version_times.push_back(run_once(version));
        bare_times.push_back(run_once(bare));
        program_ratios.push_back(program_times.back() / floor_times.back());
        version_ratios.push_back(version_times.back() / bare_times.back());
    }
    const double program_ms = 1e3 * median(program_times);
    const double floor_ms = 1e3 * median(floor_times);
    const double version_ms = 1e3 * median(version_times);
    const double bare_ms = 1e3 * median(bare_times);
    std::printf(
        "whole process against memcpy-floor process  %6.2fx  limit %.0fx  (%.2f ms, %.2f ms)\n",
        median(program_ratios), kTimeLimit, program_ms, floor_ms);
    std::printf(
        "--version against a bare C++ process       %6.2fx  limit %.1fx  (%.2f ms, %.2f ms)\n",
        median(version_ratios), kStartLimit, version_ms, bare_ms);
    std::printf("peak memory (ru_maxrss)                     %6.2f MiB  limit %.0f MiB\n", peak_mib,
                kMemoryLimitMiB);
    return 0;
}
