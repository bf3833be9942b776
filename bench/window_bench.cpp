// The window's per-frame work on the CPU: the sharp scaler and the screenshot replication.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/shots/screenshot.hpp"
#include "host/window/sharp_scaler.hpp"

namespace retrace {
namespace {

std::unique_ptr<IndexedFrame> busy_frame(int width, int height) {
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = width;
    frame->height = height;
    // Fills the whole pixel array whatever the size asked for. Neighbours differ by 37 modulo 256,
    // and i / 320 shifts the pattern: pixel 320 gets 65.
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = static_cast<uint8_t>(i * 37 + i / 320);
    return frame;
}

// Arguments: source width, source height, window width (the letterbox is 4:3).
void BM_SharpScale(benchmark::State& state) {
    const auto frame =
        busy_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int width = static_cast<int>(state.range(2));
    // 960 gives 720 rows and 1440 gives 1080, both exact.
    const int height = width * 3 / 4;
    PixelColours colours;
    // The OR keeps the top byte at 0xFF even when the product passes 24 bits: 255 gives
    // 0x010201FB, stored as 0xFF0201FB.
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | i * 0x010305u;
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    SharpScaler scaler;
    for (auto _ : state) {
        scaler.scale(*frame, colours, out.data(), width, width, height);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are output pixels, so the rates of the two window sizes compare directly.
    state.SetItemsProcessed(state.iterations() * width * height);
}
// Horizontal factors are 3, 4.5, 1.33 and 2, and the vertical ones 3.6, 5.4, 1.8 and 2.7, so whole
// and fractional steps are both timed.
BENCHMARK(BM_SharpScale)
    ->Args({320, 200, 960})
    ->Args({320, 200, 1440})
    ->Args({720, 400, 960})
    ->Args({720, 400, 1440});

void BM_ScreenshotScale(benchmark::State& state) {
    const auto frame = busy_frame(320, 200);
    auto image = std::make_unique<ScreenshotImage>();
    for (auto _ : state) {
        scale_for_screenshot(*frame, *image);
        benchmark::DoNotOptimize(image->pixels.data());
    }
}
BENCHMARK(BM_ScreenshotScale);

}  // namespace
}  // namespace retrace
