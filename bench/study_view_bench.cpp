// Study mode's views drawn on a fullscreen canvas, against the picture itself drawn there by the
// same nearest-neighbour path: what V costs a frame beyond showing the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/core/host_run.hpp"
#include "host/study/demo_program.hpp"
#include "host/study/effect_state_view.hpp"
#include "host/study/memory_view.hpp"
#include "platform/scan_out.hpp"

namespace retrace {
namespace {

// A view may take this many times the picture's own drawing on the same canvas.
constexpr double kLimit = 3.0;
constexpr int kWidth = 1920;
constexpr int kHeight = 1440;

enum class View : int64_t { kPlanes, kText, kDemoState };

// Draws the view on the frame it is given, timed against the frame's picture, as often as the
// benchmark wants; the run then closes.
class DrawAtFrame : public FrontEnd {
  public:
    DrawAtFrame(benchmark::State& state, const DemoProgram& demo, uint32_t frame, View view)
        : state_(state), demo_(demo), frame_(frame), view_(view) {}

    void retrace(VirtualPc& pc, uint32_t frame) override {
        if (frame != frame_) return;
        using Clock = std::chrono::steady_clock;
        auto picture = std::make_unique<IndexedFrame>();
        scan_out(pc, *picture);
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        RgbCanvas canvas{.pixels = pixels, .width = kWidth, .height = kHeight, .pitch = kWidth};
        ViewArea area(canvas);
        const ByteColours colours = colours_of(canvas, pc.dac().entries());
        double view_seconds = 0, picture_seconds = 0;
        for (auto _ : state_) {
            const auto start = Clock::now();
            draw(area, pc);
            const auto drawn = Clock::now();
            area.draw(bytes_of(picture->pixels, picture->width, picture->height), colours,
                      {0, 0, kViewUnitsWide, kViewUnitsHigh});
            const auto shown = Clock::now();
            benchmark::DoNotOptimize(pixels.data());
            view_seconds += std::chrono::duration<double>(drawn - start).count();
            picture_seconds += std::chrono::duration<double>(shown - drawn).count();
            state_.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        }
        state_.counters["picture_ms"] =
            1e3 * picture_seconds / static_cast<double>(state_.iterations());
        state_.counters["ratio"] = view_seconds / picture_seconds;
        state_.counters["limit"] = kLimit;
        throw RunClosed{};
    }

  private:
    void draw(ViewArea& area, const VirtualPc& pc) const {
        if (view_ == View::kDemoState) {
            draw_effect_state(area, *demo_.storage());
        } else {
            draw_video_memory(area, pc);
        }
    }

    benchmark::State& state_;
    const DemoProgram& demo_;
    uint32_t frame_;
    View view_;
};

// Argument: the view, drawn on a rotation frame (the planes), frame 1 (the text window and its
// font) or a fire frame (the heat and the effects' numbers).
void BM_StudyViewAgainstPicture(benchmark::State& state) {
    const auto view = static_cast<View>(state.range(0));
    const uint32_t frame = view == View::kText        ? 1
                           : view == View::kDemoState ? *first_frame_of("fire") + 60
                                                      : *first_frame_of("rotation") + 100;
    DemoProgram demo;
    DrawAtFrame front_end(state, demo, frame, view);
    RunSettings settings;
    settings.pinned_time = DosTime{9, 5, 30, 25};
    run_on_host(settings, front_end, {}, demo.entry());
}
BENCHMARK(BM_StudyViewAgainstPicture)
    ->Arg(static_cast<int64_t>(View::kPlanes))
    ->Arg(static_cast<int64_t>(View::kText))
    ->Arg(static_cast<int64_t>(View::kDemoState))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace retrace
