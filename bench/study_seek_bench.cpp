// A study seek to the last frame: unwinding the run and replaying it from frame 1.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"

namespace retrace {
namespace {

// Seeks to the last frame again each time it is reached, while the benchmark wants more.
class SeekAgain : public FrontEnd {
  public:
    explicit SeekAgain(benchmark::State& state) : state_(state) {}
    void retrace(VirtualPc&, uint32_t frame) override {
        if (frame != kFramesOfWholeRun) return;
        if (state_.KeepRunning()) throw SeekTo{kFramesOfWholeRun};
        throw RunClosed{};
    }

  private:
    benchmark::State& state_;
};

RunSettings pinned() {
    RunSettings settings;
    settings.pinned_time = DosTime{9, 5, 30, 25};
    return settings;
}

// The goal for one seek: stepping back should feel immediate.
constexpr double kGoalSeconds = 0.1;

void BM_SeekToLastFrame(benchmark::State& state) {
    SeekAgain front_end(state);
    run_on_host(pinned(), front_end, {}, demo_main);
    state.counters["of_goal"] = benchmark::Counter(
        kGoalSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SeekToLastFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

// What a seek is measured against: one straight headless run of the whole demo.
void BM_StraightRun(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(run_headless(pinned(), demo_main, {}));
}
BENCHMARK(BM_StraightRun)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace retrace
