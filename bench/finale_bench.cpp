// The host-side cost of the finale, of an 80×50 scan-out and of a whole run.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/data_set.hpp"
#include "driver/demo.hpp"
#include "effects/text_finale.hpp"
#include "null_host.hpp"
#include "platform/program.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

void BM_TextFinaleScrollIn(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    for (auto _ : state)
        run_text_finale(*pc, text_picture);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(pc->frames()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextFinaleScrollIn)->Unit(benchmark::kMicrosecond);

// The picture as it stands through the finale's hold, 80×50 cells of 9×8 dots.
void BM_ScanOutFinalePicture(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    run_text_finale(*pc, text_picture);
    auto frame = std::make_unique<IndexedFrame>();
    for (auto _ : state) {
        scan_out(*pc, *frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanOutFinalePicture)->Unit(benchmark::kMicrosecond);

// All 4,558 frames on a fresh machine, as each whole-run test makes them, nothing shown.
void BM_WholeRunHeadless(benchmark::State& state) {
    NullHost host;
    uint64_t frames = 0;
    for (auto _ : state) {
        auto pc = std::make_unique<VirtualPc>(host);
        benchmark::DoNotOptimize(run_program(*pc, demo_main));
        frames += pc->frames();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRunHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace retrace
