// The cost of one rotation frame drawn into the chained mode 13h window.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/rotation.hpp"
#include "null_host.hpp"

namespace retrace {
namespace {

void BM_RenderRotationFrame(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    Registers mode{.ax = 0x0013};
    pc->int10(mode);
    RowOffsets row_offsets{};
    build_row_offsets(row_offsets);
    uint8_t step = 0;
    for (auto _ : state) {
        render_rotation_frame(*pc, texture, row_offsets, step++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderRotationFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace retrace
