// The host-side cost of the finale: its mode switch and 47-frame scroll-in, and a text scan-out.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/data_set.hpp"
#include "effects/text_finale.hpp"
#include "host/headless_host.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

struct Machine {
    Options options;
    HeadlessHost host{options};
    std::unique_ptr<VirtualPc> pc = std::make_unique<VirtualPc>(host);
};

void BM_TextFinaleScrollIn(benchmark::State& state) {
    Machine machine;
    for (auto _ : state)
        run_text_finale(*machine.pc, text_picture);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(machine.pc->frames()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextFinaleScrollIn)->Unit(benchmark::kMicrosecond);

// The picture as it stands through the finale's hold, 80×50 cells of 9×8 dots.
void BM_ScanOutFinalePicture(benchmark::State& state) {
    Machine machine;
    run_text_finale(*machine.pc, text_picture);
    auto frame = std::make_unique<IndexedFrame>();
    for (auto _ : state) {
        scan_out(*machine.pc, *frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanOutFinalePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace retrace
