// The host-side cost of the trail and wobble work: one additive draw, whole scenes headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/data_set.hpp"
#include "data/trail_palettes.hpp"
#include "effects/sprite_trail.hpp"
#include "effects/wobble.hpp"
#include "null_host.hpp"
#include "platform/virtual_pc.hpp"

namespace retrace {
namespace {

// A headless machine in mode 13h, retraces back to back, no shots and no keys.
struct Machine {
    NullHost host;
    std::unique_ptr<VirtualPc> pc = std::make_unique<VirtualPc>(host);

    Machine() {
        Registers mode{.ax = 0x0013};
        pc->int10(mode);
    }
};

void BM_DrawSpriteAdditive(benchmark::State& state) {
    Machine machine;
    for (auto _ : state) {
        draw_sprite_additive(*machine.pc, sprite.bytes.data(), sprite.width, sprite.height, 100,
                             100);
    }
    benchmark::DoNotOptimize(machine.pc->graphics().read(100 * 320 + 107));
}
BENCHMARK(BM_DrawSpriteAdditive);

void BM_SpriteTrailScene(benchmark::State& state) {
    Machine machine;
    TrailState trail;
    SceneState scene;
    for (auto _ : state) {
        run_sprite_trail(*machine.pc, scene, trail, trail_palette_1, motion_slow);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(machine.pc->frames()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpriteTrailScene)->Unit(benchmark::kMillisecond);

void BM_WobbleScene(benchmark::State& state) {
    Machine machine;
    SceneState scene;
    scene.image_position = 768;
    for (auto _ : state) {
        run_wobble(*machine.pc, scene, picture_block_3);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(machine.pc->frames()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WobbleScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace retrace
