// A whole headless run in-process against a plain memcpy of the bytes it writes to video memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

#include "driver/demo.hpp"
#include "platform/program.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

// The run may take this many times the memcpy of its window bytes.
constexpr double kLimit = 4.0;
// The floor copies screen-sized blocks, as the demo's largest writes are whole screens.
constexpr size_t kBlock = 64000;

// No keys and a fixed time of day: every run does exactly the same work.
class QuietHost : public MachineHost {
  public:
    void vertical_retrace(VirtualPc&, uint32_t) override {}
    DosTime time_of_day() override { return {9, 5, 30, 25}; }
    void console_output(char) override {}
};

using Clock = std::chrono::steady_clock;

uint64_t run_demo() {
    QuietHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    pc->boot_to_prompt("retrace");
    run_program(*pc, demo_main);
    return pc->graphics().bytes_written() + pc->text().bytes_written();
}

void copy_bytes(uint64_t total, const uint8_t* source, uint8_t* target) {
    while (total > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(total, kBlock));
        std::memcpy(target, source, chunk);
        benchmark::ClobberMemory();
        total -= chunk;
    }
}

void BM_WholeRunAgainstMemcpy(benchmark::State& state) {
    auto source = std::make_unique<std::array<uint8_t, kBlock>>();
    auto target = std::make_unique<std::array<uint8_t, 0x10000>>();
    for (size_t i = 0; i < kBlock; ++i)
        (*source)[i] = static_cast<uint8_t>(i * 7 + i / 320);
    double run_seconds = 0;
    double copy_seconds = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bytes = run_demo();
        const auto ran = Clock::now();
        copy_bytes(bytes, source->data(), target->data());
        const auto copied = Clock::now();
        run_seconds += std::chrono::duration<double>(ran - start).count();
        copy_seconds += std::chrono::duration<double>(copied - ran).count();
        state.SetIterationTime(std::chrono::duration<double>(ran - start).count());
    }
    state.counters["window_bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_ms"] = 1e3 * copy_seconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = run_seconds / copy_seconds;
    state.counters["limit"] = kLimit;
}
BENCHMARK(BM_WholeRunAgainstMemcpy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace retrace
