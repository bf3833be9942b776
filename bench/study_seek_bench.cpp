// A study seek to the last frame: unwinding the run and replaying it from frame 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "driver/demo.hpp"
#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/study/sequence_tag.hpp"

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

// Seeks to the last frame a given number of times, each replay a fresh run.
class SeekTimes : public FrontEnd {
  public:
    explicit SeekTimes(int seeks) : seeks_left_(seeks) {}
    void retrace(VirtualPc&, uint32_t frame) override {
        if (frame != kFramesOfWholeRun) return;
        if (--seeks_left_ > 0) throw SeekTo{kFramesOfWholeRun};
        throw RunClosed{};
    }

  private:
    int seeks_left_;
};

// With `record`, every replay keeps the record of writes, as a session asking where pixels
// came from does.
double seconds_of_seeks(int seeks, bool record) {
    const auto start = std::chrono::steady_clock::now();
    SeekTimes front_end(seeks);
    DemoProgram demo;
    run_on_host(pinned(), front_end, {}, record ? recording_writes(demo) : demo.entry());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A seek with the record of writes on against the same seek without, in turns so that both
// see the same load: `ratio` stays under `limit`.
void BM_SeekRecordingWritesAgainstPlain(benchmark::State& state) {
    constexpr int kSeeks = 5;
    double recorded = 0;
    double plain = 0;
    for (auto _ : state) {
        const double with_record = seconds_of_seeks(kSeeks, true);
        plain += seconds_of_seeks(kSeeks, false);
        recorded += with_record;
        state.SetIterationTime(with_record / kSeeks);
    }
    state.counters["ratio"] = recorded / plain;
    state.counters["limit"] = 2.0;
}
BENCHMARK(BM_SeekRecordingWritesAgainstPlain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// What a seek is measured against: one straight headless run of the whole demo.
void BM_StraightRun(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(run_headless(pinned(), demo_main, {}));
}
BENCHMARK(BM_StraightRun)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace retrace
