// Loading a --keys file of a million lines, in the order a run writes them and in the worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/core/keys_file.hpp"

namespace retrace {
namespace {

constexpr uint32_t kLines = 1'000'000;
// A keys file of any order must load in under this.
constexpr double kLimitSeconds = 1.0;

enum Order { kAscending, kDescending, kShuffled };

// The file, written once per order into the temporary folder and removed when the bench ends.
class KeysFile {
  public:
    explicit KeysFile(Order order)
        : path_(std::filesystem::temp_directory_path() /
                ("retrace-keys-bench-" + std::to_string(order) + ".txt")) {
        std::vector<uint32_t> frames(kLines);
        for (uint32_t i = 0; i < kLines; ++i)
            frames[i] = i / 220;  // a whole run's frames, about 220 codes each
        if (order == kDescending) std::reverse(frames.begin(), frames.end());
        if (order == kShuffled) std::shuffle(frames.begin(), frames.end(), std::mt19937(7));
        std::ofstream out(path_, std::ios::binary);
        char line[24];
        for (const uint32_t frame : frames) {
            const int length = std::snprintf(line, sizeof line, "%u:%02X\n", frame, frame & 0xFF);
            out.write(line, length);
        }
    }
    ~KeysFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

void BM_LoadMillionKeyLines(benchmark::State& state) {
    const KeysFile file(static_cast<Order>(state.range(0)));
    for (auto _ : state) {
        KeySchedule keys;
        if (!read_keys_file(file.path(), keys).empty()) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(keys.events().data());
    }
    // Below 1: under the limit.
    state.counters["of_limit"] = benchmark::Counter(
        kLimitSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadMillionKeyLines)
    ->ArgName("order")
    ->Arg(kAscending)
    ->Arg(kDescending)
    ->Arg(kShuffled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace retrace
