// The recorder's cost: scaling or converting one frame, and a whole run recorded to .mp4 or .apng.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "driver/demo.hpp"
#include "host/core/frame_scaler.hpp"
#include "host/core/host_run.hpp"
#include "host/record/recording.hpp"
#include "host/record/yuv_picture.hpp"

namespace retrace {
namespace {

// The adapter's refresh: 25,175,000 / (800 × 449) frames a second.
constexpr double kVgaFramesPerSecond = 25175000.0 / 359200.0;

std::unique_ptr<IndexedFrame> busy_frame(int width, int height) {
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = width;
    frame->height = height;
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
    for (size_t i = 0; i < frame->palette.size(); ++i)
        frame->palette[i] = static_cast<uint8_t>(i & 0x3F);
    return frame;
}

// state.range(0): source width, 320 (graphics) or 720 (text).
void BM_ScaleFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto frame = busy_frame(width, width == 320 ? 200 : 400);
    FrameScaler scaler(1600, 1200);
    for (auto _ : state)
        benchmark::DoNotOptimize(scaler.scale(*frame).data());
    state.SetBytesProcessed(state.iterations() * 1600 * 1200 * 3);
}
BENCHMARK(BM_ScaleFrame)->Arg(320)->Arg(720)->Unit(benchmark::kMicrosecond);

// The .mp4 stream's conversion of the same frames to yuv420p; state.range(0) as above.
void BM_YuvFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const auto frame = busy_frame(width, width == 320 ? 200 : 400);
    YuvPicture picture(1600, 1200);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.convert(*frame).data());
    state.SetBytesProcessed(state.iterations() * 1600 * 1200 * 3 / 2);
}
BENCHMARK(BM_YuvFrame)->Arg(320)->Arg(720)->Unit(benchmark::kMicrosecond);

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor under any recording: every frame scanned out and scaled, then dropped.
class ScalingOnly : public FrameOutput {
  public:
    ScalingOnly(int width, int height) : scaler_(width, height) {}
    void capture(const VirtualPc& pc, uint32_t frame) override {
        if (frame == 0) return;
        scan_out(pc, *picture_);
        benchmark::DoNotOptimize(scaler_.scale(*picture_).data());
    }

  private:
    FrameScaler scaler_;
    std::unique_ptr<IndexedFrame> picture_ = std::make_unique<IndexedFrame>();
};

// One headless run recorded at the format's default size, as `retrace --headless --record
// run.EXT` makes it. realtime_ratio: how many times faster than the demo plays at the
// adapter's refresh; over_scaling: its time over that of the same run whose frames are only
// scaled to that size, measured alongside.
void record_whole_run(benchmark::State& state, const char* name, int width, int height) {
    std::string folder = (std::filesystem::temp_directory_path() / "retrace-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    Options options;
    options.headless = true;
    options.time = DosTime{10, 0, 0, 0};
    uint32_t frames = 0;
    double seconds = 0;
    double scaling_seconds = 0;
    for (auto _ : state) {
        const auto scaling_start = std::chrono::steady_clock::now();
        ScalingOnly scaling(width, height);
        FrameOutput* floor[] = {&scaling};
        run_headless(run_settings(options, false), demo_main, floor);
        scaling_seconds = seconds_since(scaling_start);
        options.record_file = folder + "/" + name;
        const auto start = std::chrono::steady_clock::now();
        Recording recording(options);
        FrameOutput* outputs[] = {&recording};
        run_headless(run_settings(options, false), demo_main, outputs);
        frames = recording.frames_written();
        seconds = seconds_since(start);
        options.record_file.clear();
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(std::string(folder) + "/" + name));
    std::filesystem::remove_all(folder);
    state.counters["frames"] = frames;
    state.counters["demo_seconds"] = frames / kVgaFramesPerSecond;
    state.counters["realtime_ratio"] = frames / kVgaFramesPerSecond / seconds;
    state.counters["over_scaling"] = seconds / scaling_seconds;
}

void BM_RecordWholeRunMp4(benchmark::State& state) {
    record_whole_run(state, "run.mp4", 1600, 1200);
}
BENCHMARK(BM_RecordWholeRunMp4)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The animated PNG: scaled, compared, compressed on the run's own thread.
void BM_RecordWholeRunApng(benchmark::State& state) {
    record_whole_run(state, "run.apng", 640, 480);
}
BENCHMARK(BM_RecordWholeRunApng)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace retrace
