// The scrub bar's thumbnail of the last frame: a silent run to it and the scaling, against a
// study seek to the same frame, the cost of the replay it is made by.
#include <benchmark/benchmark.h>

#include <chrono>

#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/scrub_thumbnails.hpp"

namespace retrace {
namespace {

RunSettings pinned() {
    RunSettings settings;
    settings.pinned_time = DosTime{9, 5, 30, 25};
    settings.console = false;
    return settings;
}

// Seeks to the last frame once, from the last frame: one replay of the whole run.
class SeekOnce : public FrontEnd {
  public:
    void retrace(VirtualPc&, uint32_t frame) override {
        if (frame != kFramesOfWholeRun) return;
        if (!sought_) {
            sought_ = true;
            start_ = std::chrono::steady_clock::now();
            throw SeekTo{kFramesOfWholeRun};
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        throw RunClosed{};
    }
    double seconds = 0;

  private:
    bool sought_ = false;
    std::chrono::steady_clock::time_point start_;
};

double seconds_of_seek() {
    SeekOnce front_end;
    DemoProgram demo;
    run_on_host(pinned(), front_end, {}, demo.entry());
    return front_end.seconds;
}

// The thumbnail as the window draws it at --scale 2, made afresh each time.
double seconds_of_thumbnail() {
    const auto start = std::chrono::steady_clock::now();
    ScrubThumbnails thumbnails(1);
    benchmark::DoNotOptimize(thumbnails.make(pinned(), kFramesOfWholeRun, 2 * kThumbnailDotsWide,
                                             2 * kThumbnailDotsHigh));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// In turns, so that both see the same load: `ratio` stays under `limit`.
void BM_ThumbnailAgainstSeek(benchmark::State& state) {
    double thumbnails = 0;
    double seeks = 0;
    for (auto _ : state) {
        const double thumbnail = seconds_of_thumbnail();
        seeks += seconds_of_seek();
        thumbnails += thumbnail;
        state.SetIterationTime(thumbnail);
    }
    state.counters["ratio"] = thumbnails / seeks;
    state.counters["limit"] = 1.5;
}
BENCHMARK(BM_ThumbnailAgainstSeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace retrace
