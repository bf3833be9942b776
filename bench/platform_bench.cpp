// The cost of a headless frame, of a scan-out and of a full shot.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "host/shots/png_shot.hpp"
#include "null_host.hpp"
#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

// Returns at the end of a retrace: the first loop spins until the status bit rises, the second
// until it falls. Called in mid-retrace, the first falls through and only the rest of that retrace
// is waited out. NullHost does nothing here, so the port reads themselves must move the machine
// on.
void wait_one_frame(VirtualPc& pc) {
    while ((pc.in(kInputStatus1)&kStatusVerticalRetrace) == 0) {
    }
    while ((pc.in(kInputStatus1)&kStatusVerticalRetrace) != 0) {
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    for (auto _ : state)
        wait_one_frame(*pc);
    benchmark::DoNotOptimize(pc->frames());
}
BENCHMARK(BM_HeadlessFrame);

void prepare_graphics(VirtualPc& pc) {
    Registers mode{.ax = 0x0013};
    pc.int10(mode);
    // 64000 is 320 × 200 and fits the 16-bit counter. Folding in the high byte makes rows differ:
    // offset 320 (0x0140) gets 0x41.
    for (uint16_t a = 0; a < 64000; ++a)
        pc.graphics().write(a, static_cast<uint8_t>(a ^ (a >> 8)));
}

void BM_ScanOutGraphics(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    prepare_graphics(*pc);
    auto frame = std::make_unique<IndexedFrame>();
    for (auto _ : state) {
        scan_out(*pc, *frame);
        // Makes the compiler treat the frame as read, so the stores of a scan-out can't be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanOutGraphics);

void BM_ScanOutText(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    pc->boot_to_prompt("retrace");
    auto frame = std::make_unique<IndexedFrame>();
    for (auto _ : state) {
        scan_out(*pc, *frame);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScanOutText);

// Scans the same picture as BM_ScanOutGraphics, so the difference between the two is the cost of
// the PNG.
void BM_Shot(benchmark::State& state) {
    NullHost host;
    auto pc = std::make_unique<VirtualPc>(host);
    prepare_graphics(*pc);
    auto frame = std::make_unique<IndexedFrame>();
    const std::string path =
        (std::filesystem::temp_directory_path() / "retrace-bench-shot.png").string();
    std::string error;
    for (auto _ : state) {
        scan_out(*pc, *frame);
        write_png_shot(path, *frame, error);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_Shot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace retrace
