// The cost of one fire frame: the update of the grid and its copy into the unchained window.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/fire.hpp"
#include "null_host.hpp"
#include "platform/ports.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

constexpr DosTime kPinnedTime{9, 5, 30, 25};

// Mode 13h made unchained, and a fire already burning, as in the middle of the scene.
struct BurningFire {
    NullHost host{kPinnedTime};
    std::unique_ptr<VirtualPc> pc = std::make_unique<VirtualPc>(host);
    std::unique_ptr<FireState> fire = std::make_unique<FireState>();

    BurningFire() {
        Registers mode{.ax = 0x0013};
        pc->int10(mode);
        pc->out16(kSequencerIndex, 0x0604);
        seed_random(*pc, *fire);
        for (int frame = 0; frame < 120; ++frame)
            fire_step(*fire);
    }
};

void BM_FireFrame(benchmark::State& state) {
    BurningFire burning;
    for (auto _ : state) {
        fire_step(*burning.fire);
        fire_blit(*burning.pc, burning.fire->buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FireFrame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_FireStep(benchmark::State& state) {
    BurningFire burning;
    for (auto _ : state) {
        fire_step(*burning.fire);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FireStep)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_FireBlit(benchmark::State& state) {
    BurningFire burning;
    for (auto _ : state) {
        fire_blit(*burning.pc, burning.fire->buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FireBlit)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace retrace
