// One sweep into a full 475 x 100 history, which colours its one row of the ring, and the same
// when the colour settings change every sweep so the table is rebuilt; a whole recolour (a
// palette or contrast change: goal under 0.2 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "veltrona/scope/scope_state.hpp"

namespace veltrona::scope {
namespace {

std::vector<std::vector<std::uint8_t>> varied_sweeps(std::size_t count, std::size_t width) {
  std::vector<std::vector<std::uint8_t>> sweeps(count, std::vector<std::uint8_t>(width));
  std::uint32_t state = 12345;
  for (auto& sweep : sweeps) {
    for (auto& point : sweep) {
      state = state * 1103515245u + 12345u;
      point = static_cast<std::uint8_t>((state >> 16) % 161);
    }
  }
  return sweeps;
}

ScopeState full_history(const std::vector<std::vector<std::uint8_t>>& sweeps) {
  ScopeState scope;
  size_from_settings(scope);
  for (std::size_t i = 0; i < scope.scope_waterfall_height; ++i) {
    push_sweep(scope, sweeps[i % sweeps.size()]);
  }
  return scope;
}

void BM_PushSweepFullHistory(benchmark::State& state) {
  const auto sweeps = varied_sweeps(16, kDefaultWaterfallWidth);
  ScopeState scope = full_history(sweeps);
  std::size_t i = 0;
  for (auto _ : state) {
    push_sweep(scope, sweeps[i++ % sweeps.size()]);
    benchmark::DoNotOptimize(scope.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PushSweepFullHistory)->Unit(benchmark::kMicrosecond);

void BM_PushSweepWithChangingContrast(benchmark::State& state) {
  const auto sweeps = varied_sweeps(16, kDefaultWaterfallWidth);
  ScopeState scope = full_history(sweeps);
  std::size_t i = 0;
  for (auto _ : state) {
    scope.scope_waterfall_gain = (i % 2 == 0) ? 1.0f : 1.5f;
    push_sweep(scope, sweeps[i++ % sweeps.size()]);
    benchmark::DoNotOptimize(scope.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PushSweepWithChangingContrast)->Unit(benchmark::kMicrosecond);

void BM_RecolourFullHistory(benchmark::State& state) {
  const auto sweeps = varied_sweeps(16, kDefaultWaterfallWidth);
  ScopeState scope = full_history(sweeps);
  for (auto _ : state) {
    recolour(scope);
    benchmark::DoNotOptimize(scope.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecolourFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltrona::scope
