// The window's present of the phone's 640 by 1136 pixel frame (headless:
// the copy into the frame it keeps; a shown window uploads the same rows to
// its texture): the whole frame, as every present took it before presents
// knew their changed rows, beside bands of a quarter and of 64 rows, as a
// moving tile changes them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ioskit/Window.h"

namespace {

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 1136;

void BM_PresentBand(benchmark::State& state) {
    const int32_t bandRows = int32_t(state.range(0));
    std::unique_ptr<ioskit::Window> window = ioskit::Window::open("bench", kFrameWidth, kFrameHeight, true);
    std::vector<uint8_t> frame(size_t(kFrameWidth) * kFrameHeight * 4, 0x80);
    window->present(frame.data(), kFrameWidth, kFrameHeight);
    const int32_t top = (kFrameHeight - bandRows) / 2;
    for (auto _ : state) {
        frame[size_t(top) * kFrameWidth * 4]++;
        window->present(frame.data(), kFrameWidth, kFrameHeight, 0, top, top + bandRows);
        benchmark::DoNotOptimize(window->lastFrame().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bandRows * kFrameWidth * 4);
}
BENCHMARK(BM_PresentBand)->Arg(kFrameHeight)->Arg(kFrameHeight / 4)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
