// Presenting without a GPU: the canvas scaled into a window surface at whole factors and below 1x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/viewport.h"

namespace {

// Args: window width, height. The window surface is XRGB, so red and blue swap on the way.
void BM_ScalePicture(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint32_t> canvas(Canvas::Width * Canvas::Height);
  for (std::size_t i = 0; i < canvas.size(); ++i) canvas[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  std::vector<uint32_t> target(static_cast<std::size_t>(w) * h);
  for (auto _ : state) {
    ScalePicture(canvas.data(), target.data(), w, h, w * 4, true);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScalePicture)->Args({1024, 768})->Args({1536, 1152})->Args({1920, 1080})
    ->Args({400, 300})->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
